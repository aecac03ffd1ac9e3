/*
 * Formats the order footer's grand total and builds its note memo. It also computes the net and
 * VAT-inclusive prices of the price change preview.
 */
#include "account/SiparisToplami.h"

#include "records/TSiparisDipAyrinti.h"

using namespace Qt::StringLiterals;

QString IkiHaneliYaz(double tutar, const QLocale &yerel)
{
    // The pattern is built once, on the first call, and reused by every later call.
    static const NumberFormat bicim(u"#,###,##00.00"_s);
    return bicim.format(tutar, yerel);
}

QString BizimNotuYazisi(const TSiparisDipAyrinti &dip, bool saticiNotuyla)
{
    QStringList satirlar;
    if (!dip.BizimMesaj().isEmpty())
        satirlar << dip.BizimMesaj();
    if (saticiNotuyla && !dip.SaticiNotu().trimmed().isEmpty())
        satirlar << u"----------------------"_s << u"Satıcı Notu:"_s << dip.SaticiNotu();
    // Lines are joined with newlines; an empty note with no representative's note gives an empty
    // string.
    return satirlar.join(u'\n');
}

FiyatOnizleme FiyatOnizleme::hesapla(double fiyat, double indirimOrani, double kdvOrani)
{
    FiyatOnizleme o;
    // For example, price 200 with rate 10 and VAT 18 gives net 180 and kdvDahil 212.4. A rate of 0
    // or below leaves net at the price.
    o.net = indirimOrani > 0 ? fiyat - indirimOrani * fiyat / 100 : fiyat;
    o.kdvDahil = o.net * (1 + kdvOrani / 100);
    return o;
}
