/*
 * Sets up the harness window, its connection and the ScreenContext, then lets a test sign in the
 * way the client does: it fetches the machine's session record, fills in its password, opens a
 * session and stores the token on the connection.
 */
#include "support/ScreenHarness.h"

#include "server/ServerCall.h"
#include "shell/PageArea.h"
#include "shell/SayfaSayaclari.h"
#include "shell/SearchBar.h"
#include "support/StandinFixture.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

ScreenHarness::ScreenHarness(const Deployment &dagitim) : m_arama(new SearchBar(this)), m_sayfalar(new PageArea(this))
{
    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->addWidget(m_arama);
    yerlesim->addWidget(m_sayfalar, 1);
    // Host and port come from the deployment, so every call made through m_bagc reaches that
    // server.
    m_bagc.setParam(ServerConnection::hostNameKey(), dagitim.companyDomain());
    m_bagc.setParam(ServerConnection::portKey(), QString::number(dagitim.serverPort()));
    m_sbilgi.setDisip(u"127.0.0.1"_s);

    m_ekran.anaPencere = this;
    m_ekran.bagc = &m_bagc;
    m_ekran.sbilgi = &m_sbilgi;
    m_ekran.dagitim = dagitim;
    m_ekran.sayfalar = m_sayfalar;
    m_ekran.aramaCubugu = m_arama;
    m_ekran.bekleme = 1ms;
    // Reports success for any address and opens nothing.
    m_ekran.adresAc = [](const QString &) { return true; };
    // Built last, after every other field of the context is set, and handed that context.
    m_ekran.sayaclar = new SayfaSayaclari(m_ekran, this);
}

bool ScreenHarness::oturumAc(const QString &makine)
{
    const CallResult<std::optional<TSonucBilgisi>> sonuc =
        ServerCall::call(m_bagc,
                         [&makine](TServerMethods1Client &proxy) -> std::optional<TSonucBilgisi> {
                             const TSonucBilgisi *kayit = proxy.BuyukGetir(makine);
                             if (!kayit)
                                 return std::nullopt;
                             TSonucBilgisi kopya;
                             // Copied out, so the call's result does not hold on to the proxy's
                             // pointer.
                             kopya.Kopyala(*kayit);
                             return kopya;
                         },
                         {.rapor = false, .bekleme = 1ms});
    // Also false when the server has no record for the machine, not only when the call fails.
    if (!sonuc.ok() || !sonuc.value())
        return false;
    m_sbilgi.Kopyala(*sonuc.value());
    // The record comes without its password; a signed-in client's calls carry it.
    m_sbilgi.setSIFRE(StandinFixture::passwordOf(makine));
    // Signed in as the login window does it, so that every connection made from m_bagc greets the
    // server with the session's token; a server without the sign-in leaves the calls without one.
    const CallResult<QString> anahtar =
        ServerCall::call(m_bagc,
                         [&](TServerMethods1Client &proxy) {
                             QString verilen;
                             proxy.OturumAc(makine, m_sbilgi.ADI(), m_sbilgi.SIFRE(), verilen);
                             return verilen;
                         },
                         {.rapor = false, .bekleme = 1ms});
    // A failed sign-in is not treated as an error: the connection then carries no token, and
    // oturumAc still returns true.
    if (anahtar.ok())
        m_bagc.setParam(ServerConnection::sessionTokenKey(), anahtar.value());
    // The copied record may bring an empty address; the loopback one set in the constructor is put
    // back.
    if (m_sbilgi.Disip().isEmpty())
        m_sbilgi.setDisip(u"127.0.0.1"_s);
    return true;
}
