#pragma once

#include <QString>

// What the confirmation dialog shows of an order before it is sent.
struct SiparisOzeti
{
    QString kullanici;  // the logged-in user's name
    QString cari;       // the customer account's name
    QString teslim;     // the chosen delivery option
    QString kargoTuru;  // the chosen cargo type
    QString tutar;      // the grand total as the totals panel shows it
    QString kargoFirma; // the chosen cargo company
    QString aciklama;   // the note, possibly of several lines

    // Seven "\r\n"-separated lines, each a nine-character label, a colon and a blank, so that the
    // colons line up in a fixed-pitch font.
    QString metin() const;
};
