// The machine data of the session and the background loads that follow the login.
#include "app/TForm1.h"

#include "content/Icerik.h"
#include "platform/rpc/CallbackChannel.h"
#include "server/TGeriBildirim.h"
#include "shell/SayfaSayaclari.h"
#include "shell/YenilemeSirasi.h"
#include "util/MakineKimligi.h"

#include <QPointer>

using namespace Qt::StringLiterals;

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
    adimlar.append(ekran.sayaclar->adim());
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
    ayar.token = baglanti.param(ServerConnection::sessionTokenKey());
    ayar.tls = {bag.dagitim.serverTls(), bag.dagitim.serverCaFile()};
    geriKanal = bag.geriKanalAc(ayar);
    geriBildirim = std::make_shared<TGeriBildirim>(ayar.channelName, [this] { GeriBildirimAlQue(); });
    geriKanal->registerCallback(geriBildirim->ad(),
                                [alici = geriBildirim](const QByteArray &deger) { return alici->ExecuteJson(deger); });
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
