/*
 * Computes prices in long double with the per-line roundings of an invoice. SatirHesapla builds on
 * IndirimHesapla's per-unit net, and FiyatBilgisiYazisi formats the prices for display.
 */
#include "catalogue/FiyatHesabi.h"

#include "util/ParaBicimi.h"

using namespace Qt::StringLiterals;

IndirimSonucu IndirimHesapla(long double tutar, long double d1, long double d2, long double d3, long double d4,
                             long double miktar, const QLocale &yerel)
{
    // With tutar 200, d1 10 and d2 5: 200 becomes 180, then 171. The discount is 29, and with
    // quantity 3 the unit net is 57.00.
    long double kalan = tutar;
    for (const long double oran : {d1, d2, d3, d4}) {
        // Zero and negative percentages are no discount at all.
        if (oran > 0)
            kalan -= kalan * oran / 100;
    }
    IndirimSonucu sonuc;
    sonuc.indirim = tutar - kalan;
    sonuc.net = Yuvarla2(double(kalan), yerel);
    sonuc.birimNet = miktar == 0 ? 0 : Yuvarla2(double(sonuc.net / miktar), yerel);
    return sonuc;
}

SatirSonucu SatirHesapla(long double fiyat, long double miktar, long double kdv, long double d1, long double d2,
                         long double d3, long double d4, const QLocale &yerel)
{
    SatirSonucu sonuc;
    // A zero or negative quantity returns a result with every field at zero.
    if (miktar <= 0)
        return sonuc;
    const IndirimSonucu indirim = IndirimHesapla(fiyat * miktar, d1, d2, d3, d4, miktar, yerel);
    const double brut = Yuvarla2(double(fiyat * miktar), yerel);
    sonuc.birimNet = indirim.birimNet;
    // The net is the rounded unit net times the quantity, which can differ from the discount
    // chain's net. For example, price 1, quantity 3 and 12.3% give a chain net of 2.63 but a unit
    // net of 0.88, a line net of 2.64 and a discount of 0.36. As a full example, price 10,
    // quantity 3, VAT 20 and 10% give a net of 27.00, VAT of 5.40 and an amount of 32.40.
    sonuc.net = Yuvarla2(double(sonuc.birimNet * miktar), yerel);
    sonuc.indirim = Yuvarla2(brut - sonuc.net, yerel);
    sonuc.kdvDahil = Yuvarla2(double(sonuc.birimNet * (1 + kdv / 100)), yerel);
    sonuc.vergi = Yuvarla2(double(sonuc.net * kdv / 100), yerel);
    sonuc.tutar = Yuvarla2(sonuc.net + sonuc.vergi, yerel);
    return sonuc;
}

QString FiyatBilgisiYazisi(double listeFiyat, double kampFiyat, double netFiyat, double kdvDahil, const QLocale &yerel)
{
    QString yazi = u"Liste Fiyatı: "_s + ParaYaz(listeFiyat, yerel) + u"\r\n"_s;
    if (kampFiyat > 0)
        yazi += u"Kampanyalı Fiyat: "_s + ParaYaz(kampFiyat, yerel) + u"\r\n"_s;
    yazi += u"NetFiyat: "_s + ParaYaz(netFiyat, yerel) + u"\r\n"_s;
    yazi += u"KDV li Fiyat: "_s + ParaYaz(kdvDahil, yerel) + u"\r\n"_s;
    return yazi;
}
