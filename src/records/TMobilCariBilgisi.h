/*
 * Declares the customer-account record exchanged with the server: thirty fields, twenty-six of
 * them text, three double and the qint32 CARINO. The fields are listed once in an X-macro that
 * both the accessor macro and the member macro expand. RecordJson turns the record into one JSON
 * object and back. Kopyala overwrites every field from another record, and equality compares them
 * all.
 */
#pragma once

#include "records/RecordFields.h"

#include <QString>

// Each X(type, name) entry is one field, and RecordJson keys it by that name. Renaming an entry
// therefore changes the JSON key: a reader on the other side ignores the unknown pair and leaves
// its own field at the default, so the value is lost without any error. Adding an entry is
// tolerated the same way by a reader that lacks it.
#define TMOBILCARIBILGISI_FIELDS(X)                                                                                    \
    X(QString, BILGISAYARID)                                                                                           \
    X(QString, SEHIR)                                                                                                  \
    X(QString, FAX1)                                                                                                   \
    X(QString, SATICIMAIL)                                                                                             \
    X(QString, SATICIADI)                                                                                              \
    X(QString, CARIADI)                                                                                                \
    X(QString, EMAIL)                                                                                                  \
    X(QString, VERGIDAIRESI)                                                                                           \
    X(QString, YETKILI)                                                                                                \
    X(QString, AltGrup)                                                                                                \
    X(QString, TEL2)                                                                                                   \
    X(QString, SIFRE)                                                                                                  \
    X(QString, GSM)                                                                                                    \
    X(QString, TEL1)                                                                                                   \
    X(QString, ADRES2)                                                                                                 \
    X(double, TLBORC)                                                                                                  \
    X(double, TLALACAK)                                                                                                \
    X(QString, ADRES1)                                                                                                 \
    X(QString, ULKE)                                                                                                   \
    X(QString, AnaGrup)                                                                                                \
    X(qint32, CARINO)                                                                                                  \
    X(double, TLBAKIYE)                                                                                                \
    X(QString, VERGINO)                                                                                                \
    X(QString, MAIL)                                                                                                   \
    X(QString, OzelKod)                                                                                                \
    X(QString, KULLANICIADI)                                                                                           \
    X(QString, SATICITELEFON)                                                                                          \
    X(QString, CARIKOD)                                                                                                \
    X(QString, FAX2)                                                                                                   \
    X(QString, ILCE)

// A customer account's details as the server holds them.
class TMobilCariBilgisi
{
public:
    TMobilCariBilgisi() = default;

    // Goes into "type" on write. A JSON object is read as this class only when its "type" is
    // exactly this string, "mobilstokunit." prefix included.
    static QString typeName() { return QStringLiteral("mobilstokunit.TMobilCariBilgisi"); }

    // Copies every field of kaynak.
    void Kopyala(const TMobilCariBilgisi &kaynak);

    // Memberwise comparison of all thirty fields. TLBORC, TLALACAK and TLBAKIYE are doubles, and
    // RecordJson reads a null there as NaN. Since NaN never equals itself, two records that both
    // hold such a value compare unequal.
    bool operator==(const TMobilCariBilgisi &) const = default;

    ORVANE_RECORD_ACCESSORS(TMOBILCARIBILGISI_FIELDS)

private:
    ORVANE_RECORD_MEMBERS(TMOBILCARIBILGISI_FIELDS)
};
