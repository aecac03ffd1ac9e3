/*
 * Derives two views of one quick order line: the candidate it is decided as, and the text of its
 * state column, built from its state plus any quantity error and merge count.
 */
#include "basket/HizliSiparisSatiri.h"

#include <QStringList>

using namespace Qt::StringLiterals;

const HizliSiparisAdayi *HizliSiparisSatiri::secilenAday() const
{
    // A linear search by stock number; the returned pointer points into adaylar and stays valid
    // only while that list is unchanged.
    for (const HizliSiparisAdayi &aday : adaylar) {
        if (aday.stokno == secilen)
            return &aday;
    }
    return nullptr;
}

QString HizliSiparisSatiri::durumMetni() const
{
    QStringList parcalar;
    switch (durum) {
    case Durum::Kontrolsuz:
        parcalar.append(u"Kontrol edilmedi"_s);
        break;
    case Durum::Bulundu:
        parcalar.append(u"Bulundu"_s);
        break;
    case Durum::Secenekli:
        parcalar.append(u"%1 ürün var, birini seçiniz"_s.arg(adaylar.size()));
        break;
    case Durum::Bulunamadi:
        parcalar.append(u"Bulunamadı"_s);
        break;
    case Durum::Eklendi:
        parcalar.append(u"Sepete eklendi"_s);
        break;
    case Durum::Eklenemedi:
        parcalar.append(u"Eklenemedi: %1"_s.arg(sunucuNedeni));
        break;
    }
    if (!miktarHatasi.isEmpty())
        parcalar.append(miktarHatasi);
    if (birlesen > 1)
        parcalar.append(u"%1 satır toplandı"_s.arg(birlesen));
    // For example, Secenekli with 3 candidates and birlesen 2 gives "3 ürün var, birini seçiniz ·
    // 2 satır toplandı".
    return parcalar.join(u" · "_s);
}
