/*
 * Declares the session record under the baglantiu unit: twenty fields, thirteen text, six qint32
 * and the bool Varmi, listed once in an X-macro that the accessor and member macros expand.
 * RecordJson moves it as one JSON object. Kopyala replaces one record's contents with another's,
 * and equality compares them field by field.
 */
#pragma once

#include "records/RecordFields.h"

#include <QString>

// MusteriTipi and Version carry a third argument, their starting value 1, so a JSON object without
// them reads back with 1 rather than the member default. The qint32 entries accept only whole
// numbers within 32 bits: 2147483648 or 1.5 makes reading fail. Varmi must be true or false on the
// wire.
#define TSONUCBILGISI_FIELDS(X)                                                                                        \
    X(QString, BILGISAYARID)                                                                                           \
    X(QString, SaticiMail)                                                                                             \
    X(qint32, Sirano)                                                                                                  \
    X(QString, CariAdi)                                                                                                \
    X(QString, SIFRE)                                                                                                  \
    X(qint32, SaticiNo)                                                                                                \
    X(qint32, CARINO)                                                                                                  \
    X(qint32, AKTIF)                                                                                                   \
    X(QString, Kullanicimail)                                                                                          \
    X(QString, ADI)                                                                                                    \
    X(QString, SaticiTelefon)                                                                                          \
    X(QString, carikod)                                                                                                \
    X(bool, Varmi)                                                                                                     \
    X(QString, SaticiAdi)                                                                                              \
    X(QString, BilgiSayarAdi)                                                                                          \
    X(QString, Disip)                                                                                                  \
    X(QString, Icip)                                                                                                   \
    X(QString, BilgisayarKullanici)                                                                                    \
    X(qint32, MusteriTipi, 1)                                                                                          \
    X(qint32, Version, 1)

// Who uses the client and for whom: user, customer account, representative, customer type,
// expected client version and this computer's identity and addresses. A plain value holder.
class TSonucBilgisi
{
public:
    TSonucBilgisi() = default;

    // Matched exactly against "type" on read, so an object of this class tagged with the
    // mobilstokunit prefix is refused.
    static QString typeName() { return QStringLiteral("baglantiu.TSonucBilgisi"); }

    // Overwrites all 20 fields with those of kaynak.
    void Kopyala(const TSonucBilgisi &kaynak);

    // There are no double fields here, so no NaN case arises: two records are equal exactly when
    // all twenty fields match.
    bool operator==(const TSonucBilgisi &) const = default;

    ORVANE_RECORD_ACCESSORS(TSONUCBILGISI_FIELDS)

private:
    ORVANE_RECORD_MEMBERS(TSONUCBILGISI_FIELDS)
};
