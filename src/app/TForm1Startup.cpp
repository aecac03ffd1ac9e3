// The machine data of the session and the background loads that follow the login.
#include "app/TForm1.h"

#include "content/Icerik.h"
#include "platform/rpc/CallbackChannel.h"
#include "platform/table/TablePacket.h"
#include "server/CagriHatasi.h"
#include "server/TGeriBildirim.h"
#include "shell/PageArea.h"
#include "shell/SayfaBasligi.h"
#include "shell/YenilemeSirasi.h"
#include "util/MakineKimligi.h"

#include <QLocale>
#include <QPointer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// One row of BalonGetir: basket lines, new products, campaign products, announcements, balances.
struct Sayaclar
{
    qint32 sepet = 0;
    qint32 yeni = 0;
    qint32 kampanya = 0;
    qint32 duyuru = 0;
    double bakiye = 0;
};

} // namespace

QList<YenilemeAdimi> TForm1::yenilemeAdimlari()
{
    // Each load is made here, on the UI thread, with a clone of the connection of its own: the
    // header, the news line, the three banners, the advert count and the counters, in this order.
    const QPointer<TForm1> pencere(this);
    QList<YenilemeAdimi> adimlar;
    adimlar.append([pencere]() -> std::function<void()> {
        return [pencere] {
            if (pencere)
                pencere->AnaBilgiAl();
        };
    });
    adimlar.append(icerikIslem->yenilemeAdimlari());
    adimlar.append(BalonYaz());
    return adimlar;
}

void TForm1::BaslangicYukle()
{
    yenilemeSirasi = new YenilemeSirasi([this] { return yenilemeAdimlari(); }, this);
    yenilemeSirasi->iste([this] { BaslangicBitir(); });
}

void TForm1::GeriBildirimAlQue()
{
    QMetaObject::invokeMethod(this, &TForm1::BildirimYenile, Qt::QueuedConnection);
}

void TForm1::BildirimYenile()
{
    // The same loads as at start-up, then the opening adverts if there are unseen ones; the
    // window-state part of the start-up is not repeated.
    if (yenilemeSirasi)
        yenilemeSirasi->iste([this] { icerikIslem->AcilisReklamGoster(); });
}

void TForm1::GeriBildirimKaydet()
{
    CallbackChannel::Settings ayar = bag.geriKanal;
    ayar.host = baglanti.param(ServerConnection::hostNameKey());
    ayar.port = quint16(baglanti.param(ServerConnection::portKey()).toUInt());
    ayar.machine = oturum.BILGISAYARID();
    ayar.account = oturum.CARINO();
    ayar.tls = {bag.dagitim.serverTls(), bag.dagitim.serverCaFile()};
    geriKanal = bag.geriKanalAc(ayar);
    geriBildirim = std::make_shared<TGeriBildirim>(ayar.channelName, [this] { GeriBildirimAlQue(); });
    geriKanal->registerCallback(geriBildirim->ad(), [alici = geriBildirim](const QByteArray &deger) {
        return alici->ExecuteJson(deger);
    });
}

void TForm1::GeriBildirimBirak()
{
    if (geriKanal && geriBildirim)
        geriKanal->unregisterCallback(geriBildirim->ad());
}

void TForm1::BaslangicBitir()
{
    // A window the user minimised during the loads comes back to the front, maximised.
    if (isMinimized()) {
        showMaximized();
        raise();
        activateWindow();
    }
    icerikIslem->AcilisReklamGoster();
    emit baslangicBitti();
}

YenilemeAdimi TForm1::BalonYaz()
{
    std::shared_ptr<ServerConnection> klon = baglanti.clone();
    std::shared_ptr<const TSonucBilgisi> kopya = ServerCall::kopya(oturum);
    const ServerCall::Options secenek = ekran.cagri(true);
    const QPointer<PageArea> sayfalar(sayfaAlani);
    return [klon, kopya, secenek, sayfalar]() -> std::function<void()> {
        const CallResult<QList<Sayaclar>> sonuc = ServerCall::call(
            *klon,
            [&kopya](TServerMethods1Client &proxy) {
                QList<Sayaclar> satirlar;
                TableReader *okuyucu = proxy.BalonGetir(ServerCall::kopya(*kopya));
                while (okuyucu && okuyucu->next()) {
                    if (okuyucu->fields().size() < 5)
                        throw std::runtime_error("BalonGetir: sayaç satırında beş sütun yok");
                    satirlar.append({okuyucu->value(0).toInt(), okuyucu->value(1).toInt(), okuyucu->value(2).toInt(),
                                     okuyucu->value(3).toInt(), okuyucu->value(4).toDouble()});
                }
                if (okuyucu && !okuyucu->error().isEmpty())
                    throw std::runtime_error(okuyucu->error().toStdString());
                return satirlar;
            },
            secenek);
        return [sayfalar, sonuc] {
            if (!sayfalar)
                return;
            // The counters do not catch their failures: they go to the general error report.
            if (!sonuc.ok()) {
                CagriHatasiRaporla(sonuc);
                return;
            }
            for (const Sayaclar &s : sonuc.value()) {
                sayfalar->baslikYaz(Sayfa::Sepet, SayfaBasligi(s.sepet, u"Sepet"_s));
                sayfalar->baslikYaz(Sayfa::YeniStoklar, SayfaBasligi(s.yeni, u"Yeni Stoklar"_s));
                sayfalar->baslikYaz(Sayfa::KampanyaliStoklar, SayfaBasligi(s.kampanya, u"Kampanyalı"_s));
                sayfalar->baslikYaz(Sayfa::Duyurular, SayfaBasligi(s.duyuru, u"Duyurular"_s));
                sayfalar->baslikYaz(Sayfa::Bakiyeler, SayfaBasligi(s.bakiye, u"Bakiyeler"_s, QLocale()));
            }
        };
    };
}

int TForm1::acilisAdet() const
{
    return icerikIslem ? icerikIslem->acilisAdet() : 0;
}

bool TForm1::acilisGoruldu() const
{
    return icerikIslem && icerikIslem->acilisGoruldu();
}

void TForm1::MakineBilgisiAl()
{
    oturum.setBilgiSayarAdi(BilgisayarAdiAl());
    oturum.setBilgisayarKullanici(BilgisayarKullaniciAl());
    oturum.setIcip(IcIpAl());
    oturum.setBILGISAYARID(BilgisayarIdAl(bag.dagitim));
}
