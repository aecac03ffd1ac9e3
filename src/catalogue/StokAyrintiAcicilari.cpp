// The openers of the stock detail window and what they hand to the basket.
#include "catalogue/Tstokayarinti.h"

#include "catalogue/SepetIslemleri.h"
#include "platform/table/MemoryTable.h"
#include "platform/tasks/UnhandledError.h"
#include "records/SepetMiktari.h"
#include "records/TSonucBilgisi.h"
#include "server/ServerCall.h"
#include "server/StreamCopy.h"
#include "shell/ScreenContext.h"
#include "util/MesajGoster.h"

#include <QBuffer>
#include <QDoubleSpinBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Representatives and staff may set the unit price.
bool fiyatDegistirebilir(const ScreenContext &ekran)
{
    const int tip = ekran.sbilgi->MusteriTipi();
    return tip == 1 || tip == 2;
}

QString yazi(const MemoryTable &t, int satir, const QString &alan)
{
    return t.value(satir, alan).toString();
}

double sayi(const MemoryTable &t, int satir, const QString &alan)
{
    return t.value(satir, alan).toDouble();
}

void etiketleriYaz(Tstokayarinti &p, const MemoryTable &t, int satir, const QString &adAlani)
{
    p.barkod()->setText(yazi(t, satir, u"BARKOD"_s));
    p.adi()->setText(yazi(t, satir, adAlani));
    p.marka()->setText(yazi(t, satir, u"MARKA"_s));
    p.finishkod()->setText(yazi(t, satir, u"FINISHKOD"_s));
    p.model()->setText(yazi(t, satir, u"MODEL"_s));
}

// The quantity the user confirmed: the opener's own when the box still showed it; nothing, with the
// reason reported, when the box holds no quantity a basket line may have.
std::optional<double> onaylananMiktar(const Tstokayarinti &p)
{
    if (const std::optional<double> ayni = p.degismeyenAdet())
        return ayni;
    bool ok = false;
    const double miktar = p.adet()->locale().toDouble(p.kapanistakiAdet(), &ok);
    if (!ok) {
        reportError(u"'%1' geçerli bir sayı değil"_s.arg(p.kapanistakiAdet()));
        return std::nullopt;
    }
    if (const QString neden = SepetMiktari::hata(miktar); !neden.isEmpty()) {
        reportError(neden);
        return std::nullopt;
    }
    return miktar;
}

enum class Resimli { Hayir, Evet };

// One product of a catalogue list: fill, show, and on OK add it to the basket.
bool urunPenceresi(const ScreenContext &ekran, SepetIslemleri &sepet, AcilisKaynagi kaynak, MemoryTable &liste,
                   qint32 stokno)
{
    const int satir = liste.locate(u"STOK_STOKNO"_s, stokno);
    if (satir < 0)
        return false;
    Tstokayarinti pencere(ekran.anaPencere);
    pencere.setWebHost(ekran.dagitim);
    etiketleriYaz(pencere, liste, satir, u"ADI"_s);
    const qint64 k = liste.value(satir, u"K"_s).toLongLong();
    pencere.FiyatBasliklariYaz(kaynak, k, yazi(liste, satir, u"INDIRIMYAZI"_s));
    pencere.kdvoran = sayi(liste, satir, u"KDV"_s);
    // The customer's discounts come with the stock list's products, campaign ones included; the new
    // and campaign lists' prices already are the customer's. Only the campaign list's price is final.
    const bool stokListesi = kaynak == AcilisKaynagi::StokListesi;
    if (stokListesi && k >= 0) {
        pencere.ind1 = sayi(liste, satir, u"IND1"_s);
        pencere.ind2 = sayi(liste, satir, u"IND2"_s);
        pencere.ind3 = sayi(liste, satir, u"IND3"_s);
        pencere.ind4 = sayi(liste, satir, u"IND4"_s);
    }
    if (!stokListesi || k >= 0)
        pencere.fiyatYaz(sayi(liste, satir, u"FIYAT"_s));
    pencere.birimfiyat()->setReadOnly(kaynak == AcilisKaynagi::KampanyaliStoklar || !fiyatDegistirebilir(ekran));
    pencere.adetYaz(1);
    const double listeFiyati = pencere.fiyat();
    // The picture of the product itself, also for the new and campaign lists.
    pencere._stokno = stokno;
    if (kaynak != AcilisKaynagi::StokListesi)
        ResimYukle(ekran, stokno, pencere);
    if (pencere.exec() != QDialog::Accepted)
        return false;
    const std::optional<double> miktar = onaylananMiktar(pencere);
    if (!miktar)
        return false;
    // The basket reads the product from the list's current row. A load that ended while the window
    // was open may have replaced the list; a product no longer in it is not added in its place.
    if (liste.locate(u"STOK_STOKNO"_s, stokno) < 0)
        return false;
    sepet.SepetSatirEkle(liste, *miktar);
    // Adding sends the list's price; a price typed over it is not dropped without a word.
    if (pencere.fiyat() != listeFiyati)
        MesajGoster(u"Sepete liste fiyatıyla eklendi; fiyatı sepette değiştirebilirsiniz."_s, MesajTuru::Bilgi,
                    {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
    return true;
}

} // namespace

void ResimYukle(const ScreenContext &ekran, qint32 stokno, Tstokayarinti &pencere)
{
    const CallResult<std::optional<QByteArray>> sonuc =
        ServerCall::call(*ekran.bagc, [stokno](TServerMethods1Client &proxy) -> std::optional<QByteArray> {
            qint64 boy = 0;
            QBuffer *akim = proxy.ResimVer5(stokno, boy);
            if (boy == 0)
                return std::nullopt;
            return copyDeclaredStream(akim, boy);
        });
    if (sonuc.ok()) {
        if (sonuc.value())
            pencere.resimKoy(*sonuc.value());
    } else if (!sonuc.reported()) {
        MesajGoster(u"RpcError: "_s + sonuc.message(), MesajTuru::Hata, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
    }
}

bool SepetSatirAc(const ScreenContext &ekran, SepetIslemleri &islemler, qint32 sirano)
{
    MemoryTable &sepet = islemler.sepet();
    const int satir = sepet.locate(u"SIRANO"_s, sirano);
    if (satir < 0)
        return false;
    Tstokayarinti pencere(ekran.anaPencere);
    pencere.setWebHost(ekran.dagitim);
    etiketleriYaz(pencere, sepet, satir, u"STOKADI"_s);
    pencere.FiyatBasliklariYaz(AcilisKaynagi::SepetSatiri, 0, yazi(sepet, satir, u"INDIRIMYAZI"_s));
    pencere.kdvoran = sayi(sepet, satir, u"KDV"_s);
    pencere.ind1 = sayi(sepet, satir, u"INDIRIMORANI1"_s);
    pencere.ind2 = sayi(sepet, satir, u"INDIRIMORANI2"_s);
    pencere.ind3 = sayi(sepet, satir, u"INDIRIMORANI3"_s);
    pencere.ind4 = sayi(sepet, satir, u"INDIRIMORANI4"_s);
    pencere.fiyatYaz(sayi(sepet, satir, u"BIRIMFIYAT"_s));
    pencere.birimfiyat()->setReadOnly(!fiyatDegistirebilir(ekran));
    pencere.adetYaz(sayi(sepet, satir, u"MIKTAR"_s));
    pencere._stokno = sepet.value(satir, u"STOKNO"_s).toInt();
    if (pencere.exec() != QDialog::Accepted)
        return false;
    const std::optional<double> miktar = onaylananMiktar(pencere);
    if (!miktar)
        return false;
    // The line may have moved while the window was open (a reload by another screen).
    if (sepet.locate(u"SIRANO"_s, sirano) < 0)
        return false;
    islemler.SepetSatirGuncelle(sirano, pencere.fiyat(), *miktar);
    islemler.SepetYenile();
    return true;
}

bool StokSepeteAc(const ScreenContext &ekran, SepetIslemleri &sepet, MemoryTable &stok, qint32 stokno)
{
    return urunPenceresi(ekran, sepet, AcilisKaynagi::StokListesi, stok, stokno);
}

bool YeniStokSepeteAc(const ScreenContext &ekran, SepetIslemleri &sepet, MemoryTable &yeniler, qint32 stokno)
{
    return urunPenceresi(ekran, sepet, AcilisKaynagi::YeniStoklar, yeniler, stokno);
}

bool KampanyaliSepeteAc(const ScreenContext &ekran, SepetIslemleri &sepet, MemoryTable &kampstok, qint32 stokno)
{
    return urunPenceresi(ekran, sepet, AcilisKaynagi::KampanyaliStoklar, kampstok, stokno);
}

bool UrunAc(const ScreenContext &ekran, SepetIslemleri &islemler, AcilisKaynagi kaynak, MemoryTable &liste,
            qint32 stokno)
{
    if (liste.locate(u"STOK_STOKNO"_s, stokno) < 0)
        return false;
    if (!islemler.sepetYuklendi())
        islemler.SepetYenile();
    MemoryTable &sepet = islemler.sepet();
    const int sepetSatiri = sepet.isOpen() ? sepet.locate(u"STOKNO"_s, stokno) : -1;
    if (sepetSatiri >= 0)
        return SepetSatirAc(ekran, islemler, sepet.value(sepetSatiri, u"SIRANO"_s).toInt());
    switch (kaynak) {
    case AcilisKaynagi::YeniStoklar:
        return YeniStokSepeteAc(ekran, islemler, liste, stokno);
    case AcilisKaynagi::KampanyaliStoklar:
        return KampanyaliSepeteAc(ekran, islemler, liste, stokno);
    case AcilisKaynagi::StokListesi:
    case AcilisKaynagi::SepetSatiri:
        break;
    }
    return StokSepeteAc(ekran, islemler, liste, stokno);
}
