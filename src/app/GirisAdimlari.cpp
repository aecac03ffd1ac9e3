#include "app/GirisAdimlari.h"

#include "platform/net/Deployment.h"
#include "platform/net/HttpFetch.h"
#include "platform/rpc/ServerConnection.h"
#include "server/ServerCall.h"
#include "server/WebAdresleri.h"
#include "util/MakineKimligi.h"

#include <QElapsedTimer>
#include <QThread>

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
    const std::unique_ptr<ServerConnection> klon = bagim.clone();
    CallResult<std::optional<TSonucBilgisi>> cevap =
        ServerCall::call(*klon,
                         [&idsi](TServerMethods1Client &proxy) -> std::optional<TSonucBilgisi> {
                             // The proxy owns the record it returns: it is copied out before the proxy goes.
                             const TSonucBilgisi *kayit = proxy.BuyukGetir(idsi);
                             if (!kayit)
                                 return std::nullopt;
                             TSonucBilgisi kopya;
                             kopya.Kopyala(*kayit);
                             return kopya;
                         },
                         {.rapor = false, .bekleme = baglantiBeklemesi});
    if (!cevap.ok()) {
        // Only a call that reached the server has a failure of its own to show.
        if (!cevap.unreachable())
            sonuc.cagriHatasi = cevap.message();
        return sonuc;
    }
    // A call that answered without a record failed with nothing of its own to say.
    if (!cevap.value())
        return sonuc;
    sonuc.kayit = cevap.take();
    TSonucBilgisi &kayit = *sonuc.kayit;
    kayit.setBilgiSayarAdi(BilgisayarAdiAl());
    kayit.setBilgisayarKullanici(BilgisayarKullaniciAl());
    kayit.setIcip(IcIpAl());
    kayit.setBILGISAYARID(BilgisayarIdAl(dagitim));
    kayit.setDisip(DisIpAl(dagitim, ipDenemeSuresi));
    return sonuc;
}
