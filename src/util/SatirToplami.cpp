#include "util/SatirToplami.h"

#include "platform/table/MemoryTable.h"
#include "util/ParaBicimi.h"

using namespace Qt::StringLiterals;

namespace {

// Adds each counted line's TUTAR, INDIRIMTUTAR and VERGITUTARI to running sums, rounding to two
// decimals after every addition, then derives net and grand total from those sums. Example: lines
// of 100.00 and 50.00 with discounts 10.00 and 0 and VAT 18.00 and 10.00 give toplam 150.00,
// indirim 10.00, net 140.00, vergi 28.00 and genel 168.00.
SatirToplami topla(const MemoryTable &satirlar, bool yalnizSecilenler)
{
    SatirToplami t;
    const int sec = satirlar.fieldIndex(u"SEC"_s);
    // Without a SEC field no line can be ticked, so the selected totals stay all zero.
    if (yalnizSecilenler && sec < 0)
        return t;
    const int tutar = satirlar.fieldIndex(u"TUTAR"_s);
    const int indirim = satirlar.fieldIndex(u"INDIRIMTUTAR"_s);
    const int vergi = satirlar.fieldIndex(u"VERGITUTARI"_s);
    const auto deger = [&satirlar](int satir, int alan) {
        return alan >= 0 ? satirlar.value(satir, alan).toDouble() : 0.0;
    };
    for (int satir = 0; satir < satirlar.rowCount(); ++satir) {
        // A null SEC, or any value other than 1, leaves the line out.
        if (yalnizSecilenler && (satirlar.isNull(satir, sec) || satirlar.value(satir, sec).toInt() != 1))
            continue;
        t.toplam = Yuvarla2(t.toplam + deger(satir, tutar));
        t.indirim = Yuvarla2(t.indirim + deger(satir, indirim));
        t.vergi = Yuvarla2(t.vergi + deger(satir, vergi));
    }
    t.net = Yuvarla2(t.toplam - t.indirim);
    t.genel = Yuvarla2(t.net + t.vergi);
    return t;
}

} // namespace

SatirToplami SatirToplami::hepsi(const MemoryTable &satirlar)
{
    return topla(satirlar, false);
}

SatirToplami SatirToplami::secilenler(const MemoryTable &sepet)
{
    return topla(sepet, true);
}
