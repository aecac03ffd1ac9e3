/*
 * Adds up the amount, discount and VAT columns over the lines whose SEC is 1, rounding after every
 * addition. It then derives the net and the grand total from those rounded sums, so a line never
 * moves a total by more than its own rounded share.
 */
#include "basket/SepetToplami.h"

#include "platform/table/MemoryTable.h"
#include "util/ParaBicimi.h"

using namespace Qt::StringLiterals;

SepetToplami SepetToplami::hesapla(const MemoryTable &sepet)
{
    SepetToplami t;
    const int sec = sepet.fieldIndex(u"SEC"_s);
    const int tutar = sepet.fieldIndex(u"TUTAR"_s);
    const int indirim = sepet.fieldIndex(u"INDIRIMTUTAR"_s);
    const int vergi = sepet.fieldIndex(u"VERGITUTARI"_s);
    // If any of the four columns is missing, all five totals stay at zero instead of reading an
    // invalid field index.
    if (sec < 0 || tutar < 0 || indirim < 0 || vergi < 0)
        return t;
    for (int satir = 0; satir < sepet.rowCount(); ++satir) {
        if (sepet.isNull(satir, sec) || sepet.value(satir, sec).toInt() != 1)
            continue;
        t.toplam = Yuvarla2(t.toplam + sepet.value(satir, tutar).toDouble());
        t.indirim = Yuvarla2(t.indirim + sepet.value(satir, indirim).toDouble());
        t.vergi = Yuvarla2(t.vergi + sepet.value(satir, vergi).toDouble());
    }
    t.net = Yuvarla2(t.toplam - t.indirim);
    t.genel = Yuvarla2(t.vergi + t.net);
    return t;
}
