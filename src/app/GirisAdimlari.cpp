#include "GirisAdimlari.h"

#include "platform/net/Deployment.h"
#include "platform/net/HttpFetch.h"
#include "platform/rpc/ServerConnection.h"
#include "server/BaglantiKur.h"
#include "server/ServerCall.h"
#include "server/WebAdresleri.h"
#include "util/MakineKimligi.h"

#include <QElapsedTimer>
#include <QThread>

#include <exception>
#include <memory>

using namespace std::chrono_literals;

QString DisIpAl(const Deployment &dagitim, std::chrono::milliseconds denemeSuresi)
{
    HttpRequest istek;
    istek.url = QUrl(IpSayfasiAdresi(dagitim));
    istek.connectTimeout = 15000ms;
    istek.readTimeout = 1500ms;
    QElapsedTimer gecen;
    gecen.start();
    for (;;) {
        const HttpResponse cevap = httpGet(istek);
        if (cevap.ok)
            return QString::fromUtf8(cevap.body).trimmed();
        if (std::chrono::milliseconds(gecen.elapsed()) + 1000ms >= denemeSuresi)
            return QString();
        QThread::msleep(1000);
    }
}

OturumBilgisi OturumBilgisiAl(const ServerConnection &bagim, const QString &idsi, const Deployment &dagitim,
                              std::chrono::milliseconds baglantiBeklemesi, std::chrono::milliseconds ipDenemeSuresi)
{
    OturumBilgisi sonuc;
    try {
        const std::unique_ptr<ServerConnection> klon = bagim.clone();
        if (!BaglantiKur(*klon, false, baglantiBeklemesi))
            return sonuc;
        ServerCall::ClosingGuard kapat(*klon);
        TServerMethods1Client proxy(klon.get());
        // The proxy owns the record it returns: it is copied out before the proxy goes.
        const TSonucBilgisi *kayit = proxy.BuyukGetir(idsi);
        if (!kayit) {
            sonuc.cagriHatasi = QStringLiteral("Sunucu oturum bilgisi göndermedi.");
            return sonuc;
        }
        sonuc.kayit.emplace();
        sonuc.kayit->Kopyala(*kayit);
    } catch (const std::exception &hata) {
        sonuc.cagriHatasi = QString::fromUtf8(hata.what());
        return sonuc;
    }
    TSonucBilgisi &kayit = *sonuc.kayit;
    kayit.setBilgiSayarAdi(BilgisayarAdiAl());
    kayit.setBilgisayarKullanici(BilgisayarKullaniciAl());
    kayit.setIcip(IcIpAl());
    kayit.setBILGISAYARID(BilgisayarIdAl(dagitim));
    kayit.setDisip(DisIpAl(dagitim, ipDenemeSuresi));
    return sonuc;
}
