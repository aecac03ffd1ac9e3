/*
 * Builds the chart data from the chosen statement rows. Each dated row adds a balance point and
 * adds its debit and credit to its month, keyed by the month's first day in a QMap so the months
 * come out sorted. Every month in that span is then listed, at most the latest EnFazlaAy, with
 * totals rounded by Yuvarla2.
 */
#include "account/BakiyeGrafigiVerisi.h"

#include "platform/table/DayNumber.h"
#include "platform/table/MemoryTable.h"
#include "util/ParaBicimi.h"

#include <QMap>

using namespace Qt::StringLiterals;

BakiyeGrafigiVerisi BakiyeGrafigiVerisi::hesapla(const MemoryTable &ekstre, const QList<int> &satirlar)
{
    BakiyeGrafigiVerisi veri;
    const int tarih = ekstre.fieldIndex(u"TARIH"_s);
    const int borc = ekstre.fieldIndex(u"BORC"_s);
    const int alacak = ekstre.fieldIndex(u"ALACAK"_s);
    const int bakiye = ekstre.fieldIndex(u"BAKIYE"_s);
    // If any one of the four columns is missing, the data stays empty.
    if (tarih < 0 || borc < 0 || alacak < 0 || bakiye < 0)
        return veri;
    QMap<QDate, Ay> aylar;
    for (int satir : satirlar) {
        if (satir < 0 || satir >= ekstre.rowCount() || ekstre.isNull(satir, tarih))
            continue;
        const QDate gun = DayNumber::toDateTime(ekstre.value(satir, tarih).toDouble()).date();
        if (!gun.isValid())
            continue;
        veri.bakiyeler.append({gun, ekstre.value(satir, bakiye).toDouble()});
        Ay &ay = aylar[QDate(gun.year(), gun.month(), 1)];
        ay.borc += ekstre.value(satir, borc).toDouble();
        ay.alacak += ekstre.value(satir, alacak).toDouble();
    }
    if (aylar.isEmpty())
        return veri;
    QDate ay = aylar.firstKey();
    const QDate son = aylar.lastKey();
    // For example, months M to M+30 give M+24 ≤ last, so the list starts at last-23 and covers 24
    // months. For a gap month, value() returns zero totals.
    if (ay.addMonths(EnFazlaAy) <= son)
        ay = son.addMonths(1 - EnFazlaAy);
    for (; ay <= son; ay = ay.addMonths(1)) {
        const Ay toplam = aylar.value(ay);
        veri.aylar.append({ay, Yuvarla2(toplam.borc), Yuvarla2(toplam.alacak)});
    }
    return veri;
}
