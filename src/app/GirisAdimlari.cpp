#include "app/GirisAdimlari.h"

#include "platform/net/Deployment.h"
#include "platform/net/HttpFetch.h"
#include "platform/rpc/RpcError.h"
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

namespace {

// The proxy owns the record it returns: it is copied out before the proxy goes.
std::optional<TSonucBilgisi> kopyasi(const TSonucBilgisi *kayit)
{
    if (!kayit)
        return std::nullopt;
    TSonucBilgisi kopya;
    kopya.Kopyala(*kayit);
    return kopya;
}

} // namespace

OturumBilgisi OturumBilgisiAl(const ServerConnection &bagim, const QString &idsi, const QString &adi,
                              const QString &sifre, const Deployment &dagitim,
                              std::chrono::milliseconds baglantiBeklemesi, std::chrono::milliseconds ipDenemeSuresi)
{
    const std::unique_ptr<ServerConnection> klon = bagim.clone();
    CallResult<OturumBilgisi> cevap = ServerCall::call(
        *klon,
        [&](TServerMethods1Client &proxy) {
            OturumBilgisi bulunan;
            try {
                bulunan.kayit = kopyasi(proxy.OturumAc(idsi, adi, sifre, bulunan.anahtar));
                bulunan.sunucudaDogrulandi = true;
            } catch (const RpcError &hata) {
                if (hata.code() == RpcErrorCode::MethodFailed) {
                    bulunan.ret = hata.message();
                    return bulunan;
                }
                if (hata.code() != RpcErrorCode::UnknownCommand && hata.code() != RpcErrorCode::NotImplemented)
                    throw;
                // An older server: the record with its password, compared by the caller.
                bulunan.kayit = kopyasi(proxy.BuyukGetir(idsi));
            }
            return bulunan;
        },
        {.rapor = false, .bekleme = baglantiBeklemesi});
    if (!cevap.ok()) {
        OturumBilgisi sonuc;
        // Only a call that reached the server has a failure of its own to show.
        if (!cevap.unreachable())
            sonuc.cagriHatasi = cevap.message();
        return sonuc;
    }
    OturumBilgisi sonuc = cevap.take();
    // A call that answered without a record failed with nothing of its own to say.
    if (!sonuc.kayit)
        return sonuc;
    // The record comes without a password, and the calls that follow carry none: the session's token
    // in each connection's greeting says who they are.
    TSonucBilgisi &kayit = *sonuc.kayit;
    kayit.setBilgiSayarAdi(BilgisayarAdiAl());
    kayit.setBilgisayarKullanici(BilgisayarKullaniciAl());
    kayit.setIcip(IcIpAl());
    kayit.setBILGISAYARID(BilgisayarIdAl(dagitim));
    kayit.setDisip(DisIpAl(dagitim, ipDenemeSuresi));
    return sonuc;
}

void OturumKapat(const ServerConnection &bagim, const QString &anahtar, std::chrono::milliseconds sure)
{
    if (anahtar.isEmpty())
        return;
    const std::unique_ptr<ServerConnection> klon = bagim.clone();
    // Connecting and the answer share the time allowed.
    klon->setConnectTimeout(sure / 2);
    klon->setReplyTimeout(sure / 2);
    try {
        klon->open();
        TServerMethods1Client proxy(klon.get());
        proxy.OturumKapat(anahtar);
    } catch (const RpcError &) {
        // The session then ends by itself after its idle time; the program leaves either way.
    }
    klon->close();
}
