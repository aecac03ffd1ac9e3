// The machine data of the session and the background loads that follow the login.
#include "app/TForm1.h"

#include "content/Icerik.h"
#include "platform/table/TablePacket.h"
#include "platform/tasks/Arkaplan.h"
#include "platform/tasks/UiThread.h"
#include "server/CagriHatasi.h"
#include "shell/PageArea.h"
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

// The balances as the caption shows them: the shortest general form, no grouping, the user's
// decimal separator, no decimals when whole.
QString bakiyeYazisi(double bakiye)
{
    QLocale yerel;
    yerel.setNumberOptions(QLocale::OmitGroupSeparator);
    return yerel.toString(bakiye, 'g', 15);
}

} // namespace

void TForm1::BaslangicYukle()
{
    // Each load is made here, on the UI thread, with a clone of the connection of its own; the
    // background step runs them in order and hands each result to the UI thread, waiting.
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
    Arkaplan(this, [adimlar, kapandi = kapandi] {
        for (const YenilemeAdimi &adim : adimlar) {
            if (*kapandi)
                return;
            runOnUiThread(adim());
        }
    })->Await([this] { BaslangicBitir(); });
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
                sayfalar->baslikYaz(Sayfa::Sepet, QString::number(s.sepet) + u"=Sepet"_s);
                sayfalar->baslikYaz(Sayfa::YeniStoklar, QString::number(s.yeni) + u"=Yeni Stoklar"_s);
                sayfalar->baslikYaz(Sayfa::KampanyaliStoklar, QString::number(s.kampanya) + u"=Kampanyalı"_s);
                sayfalar->baslikYaz(Sayfa::Duyurular, QString::number(s.duyuru) + u"=Duyurular"_s);
                sayfalar->baslikYaz(Sayfa::Bakiyeler, bakiyeYazisi(s.bakiye) + u"=Bakiyeler"_s);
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
