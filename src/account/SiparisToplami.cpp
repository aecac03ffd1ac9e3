#include "account/SiparisToplami.h"

#include "platform/table/MemoryTable.h"
#include "records/TSiparisDipAyrinti.h"

using namespace Qt::StringLiterals;

SiparisToplami SiparisToplami::hesapla(const MemoryTable &satirlar)
{
    SiparisToplami t;
    const int tutar = satirlar.fieldIndex(u"TUTAR"_s);
    const int indirim = satirlar.fieldIndex(u"INDIRIMTUTAR"_s);
    for (int satir = 0; satir < satirlar.rowCount(); ++satir) {
        if (tutar >= 0)
            t.toplam = Yuvarla2(t.toplam + satirlar.value(satir, tutar).toDouble());
        if (indirim >= 0)
            t.indirim = Yuvarla2(t.indirim + satirlar.value(satir, indirim).toDouble());
    }
    t.net = Yuvarla2(t.toplam - t.indirim);
    t.vergi = Yuvarla2(t.net * KdvOrani) - t.net;
    t.genel = Yuvarla2(t.net + t.vergi);
    return t;
}

QString IkiHaneliYaz(double tutar, const QLocale &yerel)
{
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
    return satirlar.join(u'\n');
}

FiyatOnizleme FiyatOnizleme::hesapla(double fiyat, double indirimOrani)
{
    FiyatOnizleme o;
    o.net = indirimOrani > 0 ? fiyat - indirimOrani * fiyat / 100 : fiyat;
    o.kdvDahil = o.net * SiparisToplami::KdvOrani;
    return o;
}
