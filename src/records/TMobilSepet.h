/*
 * Declares one basket line as exchanged with the server: 53 fields, 22 of them text, 15 double, 14
 * qint32 and two QDateTime. They are listed once in an X-macro that the accessor and member macros
 * expand. Kopyala copies a whole line, TMobilSepetler keeps lines in an owned list, and RecordJson
 * reads and writes them. Equality compares every field and is what list comparison relies on.
 */
#pragma once

#include "records/RecordFields.h"

#include <QDateTime>
#include <QString>

// MIKTAR holds any double; SepetMiktari::hata is where a quantity is judged: finite, above zero,
// at most 100000 and with at most three decimals. For 2.1255 it multiplies by 1000 to get 2125.5,
// which is 0.5 away from a whole number, so it is refused; 2.125 gives 2125 and passes. TARIH and
// VERILISTARIHI go on the wire as day numbers, and reading fails for a year outside 1 to 9999.
// IDNO is a double, so unlike the qint32 entries it accepts a fraction on read.
#define TMOBILSEPET_FIELDS(X)                                                                                          \
    X(qint32, KARGOID)                                                                                                 \
    X(qint32, StokNo)                                                                                                  \
    X(QDateTime, TARIH)                                                                                                \
    X(qint32, SIRANO)                                                                                                  \
    X(QString, CARIADI)                                                                                                \
    X(QDateTime, VERILISTARIHI)                                                                                        \
    X(qint32, Durum)                                                                                                   \
    X(double, MIKTAR)                                                                                                  \
    X(qint32, VERENIDNO)                                                                                               \
    X(double, NETTUTAR)                                                                                                \
    X(double, KDVLITUTAR)                                                                                              \
    X(double, KDV)                                                                                                     \
    X(qint32, AKTAR)                                                                                                   \
    X(QString, SAAT)                                                                                                   \
    X(double, VERGITUTARI)                                                                                             \
    X(QString, PKod)                                                                                                   \
    X(QString, MODEL)                                                                                                  \
    X(double, INDIRIMTUTAR)                                                                                            \
    X(qint32, STOK_STOKNO)                                                                                             \
    X(double, BIRIMFIYAT)                                                                                              \
    X(qint32, SEC)                                                                                                     \
    X(QString, OEM2)                                                                                                   \
    X(QString, OEM3)                                                                                                   \
    X(QString, AnaGrup)                                                                                                \
    X(QString, MARKA)                                                                                                  \
    X(QString, VEREN)                                                                                                  \
    X(QString, STOKADI)                                                                                                \
    X(QString, OEM1)                                                                                                   \
    X(qint32, CARINO)                                                                                                  \
    X(qint32, VERENSIRANO)                                                                                             \
    X(qint32, ACIKLAMA)                                                                                                \
    X(double, INDIRIMORANI2)                                                                                           \
    X(QString, OEM4)                                                                                                   \
    X(QString, KUR)                                                                                                    \
    X(double, INDIRIMORANI3)                                                                                           \
    X(qint32, SIPARISNO)                                                                                               \
    X(double, IDNO)                                                                                                    \
    X(QString, OzelKod)                                                                                                \
    X(QString, DpKod)                                                                                                  \
    X(double, KURTL)                                                                                                   \
    X(double, INDIRIMORANI1)                                                                                           \
    X(QString, DIGERADI)                                                                                               \
    X(QString, Barkod)                                                                                                 \
    X(double, TUTAR)                                                                                                   \
    X(QString, URETICIKODU)                                                                                            \
    X(double, Kalan)                                                                                                   \
    X(QString, FINISHKOD)                                                                                              \
    X(QString, CARIKOD)                                                                                                \
    X(double, NETBIRIMFIYAT)                                                                                           \
    X(QString, OemNo)                                                                                                  \
    X(qint32, TESLIMID)                                                                                                \
    X(qint32, ResimVar)                                                                                                \
    X(QString, Resim)

// One basket line.
class TMobilSepet
{
public:
    TMobilSepet() = default;

    // Checked for exact equality against "type" when reading, so a line tagged with another unit
    // or class name is rejected rather than read.
    static QString typeName() { return QStringLiteral("mobilstokunit.TMobilSepet"); }

    // Copies every field of kaynak.
    void Kopyala(const TMobilSepet &kaynak);

    // Compares all 53 fields. A NaN in any of the 15 double fields, which is how RecordJson reads
    // a null there, makes a line unequal even to an identical copy. The two QDateTime fields
    // compare as instants in time.
    bool operator==(const TMobilSepet &) const = default;

    ORVANE_RECORD_ACCESSORS(TMOBILSEPET_FIELDS)

private:
    // Storage comes from the same list as the accessors above, so an entry added to or removed
    // from that list changes both at once, and the JSON fields along with them.
    ORVANE_RECORD_MEMBERS(TMOBILSEPET_FIELDS)
};
