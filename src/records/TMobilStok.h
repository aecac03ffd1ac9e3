/*
 * Declares a stock item record with its prices: 35 fields, 15 of them text, 14 double and 6
 * qint32, listed once in an X-macro that the accessor and member macros expand. TMobilStoklar
 * holds these in an owned list, and RecordJson carries them as JSON. Copying comes in two forms:
 * plain assignment takes all 35 fields, while Kopyala takes 33 and leaves the target's PKod and
 * DpKod in place.
 */
#pragma once

#include "records/RecordFields.h"

#include <QString>

// Where an entry has a third argument, it is the field's starting value. A new stock has Birim
// "ADET" and KDV 20, and RecordJson leaves these in place when the JSON lacks the field, so a
// record read from an object whose "fields" is empty still has them. All other fields start at the
// member macro's default.
#define TMOBILSTOK_FIELDS(X)                                                                                           \
    X(qint32, StokNo)                                                                                                  \
    X(qint32, ResimVar)                                                                                                \
    X(QString, Resim)                                                                                                  \
    X(qint32, Yeni)                                                                                                    \
    X(QString, Departman)                                                                                              \
    X(double, VerilenSiparis)                                                                                          \
    X(QString, AltGrup)                                                                                                \
    X(qint32, Durum)                                                                                                   \
    X(QString, Renk)                                                                                                   \
    X(QString, Birim, QStringLiteral("ADET"))                                                                          \
    X(double, KDV, 20)                                                                                                 \
    X(double, AlinanSiparis)                                                                                           \
    X(double, Isk2)                                                                                                    \
    X(QString, AnaGrup)                                                                                                \
    X(QString, Kod)                                                                                                    \
    X(double, Isk3)                                                                                                    \
    X(double, ListeFiyati)                                                                                             \
    X(QString, Beden)                                                                                                  \
    X(double, NetFiyat)                                                                                                \
    X(double, Isk1)                                                                                                    \
    X(double, KDVliFiyat)                                                                                              \
    X(double, Isk4)                                                                                                    \
    X(QString, OzelKod)                                                                                                \
    X(qint32, Kampnayali)                                                                                              \
    X(QString, Barkod)                                                                                                 \
    X(double, IndirimOran)                                                                                             \
    X(double, Kalan)                                                                                                   \
    X(QString, UreticiKod)                                                                                             \
    X(double, KampanyaliFiyat)                                                                                         \
    X(QString, OemNo)                                                                                                  \
    X(qint32, BarkodNo)                                                                                                \
    X(QString, PKod)                                                                                                   \
    X(QString, DpKod)                                                                                                  \
    X(QString, Adi)                                                                                                    \
    X(double, Fiyat)

// A stock item (product) with its prices.
class TMobilStok
{
public:
    TMobilStok() = default;

    // Must equal the "type" of a JSON object for it to be read as a single stock; the list type
    // TMobilStoklar has its own name.
    static QString typeName() { return QStringLiteral("mobilstokunit.TMobilStok"); }

    // Copies every field except PKod and DpKod, which stay this record's own.
    void Kopyala(const TMobilStok &kaynak);

    // Compares all 35 fields, PKod and DpKod included. So after a.Kopyala(b) the two are equal
    // only when their PKod and DpKod already matched. A NaN in any of the 14 double fields, as
    // RecordJson reads a null, makes a record unequal to its own copy.
    bool operator==(const TMobilStok &) const = default;

    ORVANE_RECORD_ACCESSORS(TMOBILSTOK_FIELDS)

private:
    ORVANE_RECORD_MEMBERS(TMOBILSTOK_FIELDS)
};
