#include "content/Icerik.h"

#include "content/AramaEylemi.h"
#include "content/DuyuruSayfasi.h"
#include "content/Tacilisreklam.h"
#include "platform/widgets/PictureDecoder.h"
#include "platform/widgets/PictureLabel.h"
#include "platform/widgets/RealTimeMarquee.h"
#include "server/CagriHatasi.h"
#include "server/StreamCopy.h"
#include "shell/PageArea.h"
#include "shell/SayfaBasligi.h"

#include <QBuffer>
#include <QLabel>
#include <QPointer>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The bottom panel's height with the news line alone.
constexpr int HaberSatiriYuksekligi = 40;
// A picture of the strip or the band taller than this is scaled down to it: the window stays usable.
constexpr int EnYuksekBant = 200;
// A bottom band picture shorter than a bitmap's header is no picture.
constexpr qsizetype EnKisaAltBant = 11;

QSize bantBoyutu(const QSize &resim)
{
    if (resim.height() <= EnYuksekBant)
        return resim;
    return QSize(std::max(1, resim.width() * EnYuksekBant / resim.height()), EnYuksekBant);
}

} // namespace

// A banner as its work step found it: the declared size, whether the bytes came whole, and the
// picture decoded from them.
struct Icerik::BannerSonucu
{
    qint64 size = 0;
    bool tamam = false;
    QByteArray baytlar;
    PictureDecoder::Result resim;
};

bool HaberBaglantisiAcilir(const QString &adres)
{
    const QUrl url(adres.trimmed(), QUrl::StrictMode);
    const QString sema = url.scheme().toLower();
    if (sema == u"mailto"_s)
        return !url.path().isEmpty();
    return (sema == u"http"_s || sema == u"https"_s) && !url.host().isEmpty();
}

Icerik::Icerik(const ScreenContext &ekran, StokListesi &stokListesi, const IcerikKontrolleri &kontroller,
               QObject *parent)
    : QObject(parent), ekran(ekran), stokListesi(stokListesi), k(kontroller),
      duyuruSayfasi(new DuyuruSayfasi(ekran, stokListesi, ekran.sayfalar->sayfa(Sayfa::Duyurular), this))
{
    k.kayanyazi->setLinkHandler([adresAc = ekran.adresAc](TRealTimeMarquee &, const QString &adres) {
        if (HaberBaglantisiAcilir(adres))
            adresAc(adres);
        else
            qWarning().noquote() << u"Haber satırındaki bağlantı açılmadı: %1"_s.arg(adres);
    });
}

Icerik::~Icerik() = default;

QList<YenilemeAdimi> Icerik::yenilemeAdimlari()
{
    return {KayanYaziYukle(), BannerREsimAl(), BannerREsimAlUst(), BannerREsimAlAlt(), AcilisReklamAdetAl()};
}

YenilemeAdimi Icerik::KayanYaziYukle()
{
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    const ServerCall::Options secenek = ekran.cagri(true);
    const QPointer<Icerik> icerik(this);
    return [klon, secenek, icerik]() -> std::function<void()> {
        const CallResult<QString> sonuc = ServerCall::call(
            *klon, [](TServerMethods1Client &proxy) { return proxy.KayanYaziGetir(); }, secenek);
        return [icerik, sonuc] {
            if (!icerik)
                return;
            // The news line does not catch its failures: they go to the general error report.
            if (!sonuc.ok()) {
                CagriHatasiRaporla(sonuc);
                return;
            }
            icerik->KayanYaziKoy(sonuc.value());
        };
    };
}

void Icerik::KayanYaziKoy(const QString &metin)
{
    TRealTimeMarquee *satir = k.kayanyazi;
    satir->setActive(false);
    satir->items().beginUpdate();
    satir->items().clear();
    if (!metin.trimmed().isEmpty()) {
        TMarqueeItem *oge = satir->items().add();
        oge->setText(metin);
        oge->setStyle(msHTML);
    }
    satir->items().endUpdate();
    satir->setActive(true);
}

YenilemeAdimi Icerik::BannerREsimAl()
{
    return bannerAdimi(Banner::Ust);
}

YenilemeAdimi Icerik::BannerREsimAlUst()
{
    return bannerAdimi(Banner::Serit);
}

YenilemeAdimi Icerik::BannerREsimAlAlt()
{
    return bannerAdimi(Banner::Alt);
}

YenilemeAdimi Icerik::bannerAdimi(Banner hangisi)
{
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    const ServerCall::Options secenek = ekran.cagri(true);
    const QPointer<Icerik> icerik(this);
    return [klon, secenek, icerik, hangisi]() -> std::function<void()> {
        auto sonuc = ServerCall::call(
            *klon,
            [hangisi](TServerMethods1Client &proxy) {
                BannerSonucu b;
                QBuffer *akis = hangisi == Banner::Ust     ? proxy.BannerResimVer(b.size)
                                : hangisi == Banner::Serit ? proxy.BannerResimVer2(b.size)
                                                           : proxy.BannerResimVer3(b.size);
                if (b.size == 0)
                    return b;
                const std::optional<QByteArray> baytlar = copyDeclaredStream(akis, b.size);
                if (!baytlar)
                    return b;
                b.tamam = true;
                b.baytlar = *baytlar;
                // Decoded here, so the UI thread only puts the picture in place.
                b.resim = PictureDecoder::decode(b.baytlar);
                return b;
            },
            secenek);
        return [icerik, hangisi, sonuc] {
            if (!icerik)
                return;
            // A banner that fails changes nothing and bothers nobody; the connection message, if
            // any, has been shown already.
            if (!sonuc.ok()) {
                if (!sonuc.unreachable())
                    qWarning().noquote() << u"Banner alınamadı: %1"_s.arg(sonuc.message());
                return;
            }
            icerik->bannerKoy(hangisi, sonuc.value());
        };
    };
}

void Icerik::bannerKoy(Banner hangisi, const BannerSonucu &b)
{
    if (b.size == 0) {
        if (hangisi == Banner::Serit) {
            PictureLabel::clear(k.ustbanner);
            k.ustbanner->setFixedHeight(0);
        } else if (hangisi == Banner::Alt) {
            k.RealTimeMarquee1->setActive(false);
            k.RealTimeMarquee1->hide();
            emit altPanelYuksekligi(HaberSatiriYuksekligi);
        }
        return;
    }
    if (!b.tamam || (hangisi == Banner::Alt && b.baytlar.size() < EnKisaAltBant))
        return;
    if (!b.resim.ok()) {
        qWarning().noquote() << u"Banner resmi gösterilemiyor: %1"_s.arg(b.resim.error);
        return;
    }
    switch (hangisi) {
    case Banner::Ust:
        PictureLabel::show(k.bannerresim, b.baytlar, b.resim.image, b.resim.animated());
        break;
    case Banner::Serit: {
        const QSize boyut = bantBoyutu(b.resim.image.size());
        PictureLabel::show(k.ustbanner, b.baytlar, b.resim.image, b.resim.animated(),
                           boyut == b.resim.image.size() ? QSize() : boyut);
        k.ustbanner->setFixedHeight(boyut.height());
        break;
    }
    case Banner::Alt: {
        const QSize boyut = bantBoyutu(b.resim.image.size());
        altBantKoy(boyut == b.resim.image.size()
                       ? b.resim.image
                       : b.resim.image.scaled(boyut, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        break;
    }
    }
}

void Icerik::altBantKoy(const QImage &resim)
{
    Image3 = resim;
    TRealTimeMarquee *bant = k.RealTimeMarquee1;
    bant->setActive(false);
    // The band's one item is drawn from the picture it had when the band took it; the handler
    // may run on the marquee's timer thread.
    bant->setDrawItemHandler([resim](TRealTimeMarquee &, TMarqueeItem &, QImage &bitmap) { bitmap = resim; });
    bant->items().beginUpdate();
    bant->items().clear();
    bant->items().add()->setStyle(msOwnerDraw);
    bant->items().endUpdate();
    bant->setFixedHeight(resim.height());
    bant->show();
    emit altPanelYuksekligi(resim.height() + HaberSatiriYuksekligi);
    bant->setActive(true);
}

YenilemeAdimi Icerik::AcilisReklamAdetAl()
{
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    const ServerCall::Options secenek = ekran.cagri(true);
    const QPointer<Icerik> icerik(this);
    return [klon, secenek, icerik]() -> std::function<void()> {
        const CallResult<qint32> sonuc = ServerCall::call(
            *klon, [](TServerMethods1Client &proxy) { return proxy.AcilisReklamAdet(); }, secenek);
        return [icerik, sonuc] {
            if (!icerik)
                return;
            icerik->_acilisadet = 0;
            // A failed count offers no adverts and leaves the caption as it was.
            if (!sonuc.ok()) {
                if (!sonuc.unreachable())
                    qWarning().noquote() << u"Açılış reklamı sayısı alınamadı: %1"_s.arg(sonuc.message());
                return;
            }
            icerik->_acilisadet = std::max(0, sonuc.value());
            icerik->ekran.sayfalar->baslikYaz(Sayfa::Duyurular, SayfaBasligi(icerik->_acilisadet, u"Duyurular"_s));
        };
    };
}

void Icerik::AcilisReklamGoster()
{
    if (_acilisgoruldu || _acilisadet == 0)
        return;
    // Shown once a login: a later refresh does not open them again.
    _acilisgoruldu = true;
    auto *pencere = new Tacilisreklam(*ekran.bagc, ekran.bekleme, ekran.anaPencere);
    connect(pencere, &QDialog::finished, this, [this, pencere](int sonuc) {
        const QString arama = pencere->arama();
        // Closed before its action runs, so a search starts with the dialog gone.
        pencere->deleteLater();
        if (sonuc == QDialog::Accepted)
            AramaUygula(ekran, stokListesi, arama);
        emit acilisReklamKapandi();
    });
    pencere->Ac();
    pencere->open();
}
