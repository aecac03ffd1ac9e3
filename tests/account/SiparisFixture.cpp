#include "SiparisFixture.h"

#include "app/TForm1.h"
#include "listener/InProcessRpcServer.h"
#include "methods/StandinMethods.h"
#include "platform/tasks/UnhandledError.h"
#include "storage/Sql.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

SiparisFixture::SiparisFixture() : m_standin(u"sqlite"_s)
{
    registerAllMethods(m_registry, m_standin.storage());
    // The reporter captures this, so the destructor clears it again.
    setUnhandledErrorReporter([this](const QString &message) { m_reports.append(message); });
}

SiparisFixture::~SiparisFixture()
{
    // The window is destroyed before the server, so the client goes before the server it calls.
    m_window.reset();
    m_server.reset();
    setUnhandledErrorReporter(nullptr);
}

void SiparisFixture::start(const QString &machine)
{
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.port = 0;
    m_server = std::make_unique<InProcessRpcServer>(m_registry, options);
    QVERIFY2(m_server->isListening(), qPrintable(m_server->error()));

    MainWindowDependencies bag;
    bag.dagitim.setCompanyDomain(u"127.0.0.1"_s);
    bag.dagitim.setServerPort(m_server->port());
    // Ending the program does nothing, addresses are not opened, and the wait between connection
    // attempts is cut to 1 ms.
    bag.sonlandir = [](int) {};
    bag.adresAc = [](const QString &) { return true; };
    bag.baglantiBeklemesi = 1ms;
    bag.kayitYeri = [](QWidget *, const QString &) { return QString(); };
    // The login happens here, not inside the hook, so the hook only copies a finished session and
    // key into the window.
    TSonucBilgisi oturum = m_standin.login(machine);
    if (oturum.MusteriTipi() == 1 || oturum.MusteriTipi() == 2)
        oturum.setCARINO(StandinFixture::account);
    bag.giris = [oturum, anahtar = m_standin.signIn(machine)](TForm1 &f) {
        f.sbilgi().Kopyala(oturum);
        f.setOturumAnahtari(anahtar);
        f.sbilgi().setDisip(u"127.0.0.1"_s);
        return true;
    };
    m_window = std::make_unique<TForm1>(std::move(bag));
    m_window->resize(1400, 900);
}

Siparisler &SiparisFixture::siparisler()
{
    return *m_window->siparisler();
}

QStringList SiparisFixture::messages() const
{
    QStringList texts;
    for (const MessageRequest &request : m_presenter.requests())
        texts.append(request.text);
    return texts;
}

int SiparisFixture::placeOrder(const QList<std::pair<int, double>> &lines, const QString &note)
{
    // Always uses the customer machine's session, whatever machine start() used.
    const TSonucBilgisi session = m_standin.login(StandinFixture::customerMachine);
    for (const auto &[product, quantity] : lines) {
        m_standin.call(u"SepetEkle2"_s,
                       {StandinFixture::record(session), RpcValue::int32(session.CARINO()), RpcValue::int32(product),
                        RpcValue::fromText(u"KOD"_s), RpcValue::fromText(u"AD"_s), RpcValue::fromDouble(quantity),
                        RpcValue::fromDouble(20), RpcValue::fromDouble(1), RpcValue::fromDouble(0), RpcValue::int32(1),
                        RpcValue::int32(0), RpcValue::fromDouble(0), RpcValue::fromDouble(0), RpcValue::fromDouble(0),
                        RpcValue::null()});
    }
    m_standin.call(u"SiparisKaydet"_s, {StandinFixture::record(session), RpcValue::int32(StandinFixture::account),
                                        RpcValue::int32(2), RpcValue::int32(1), RpcValue::fromText(note),
                                        RpcValue::int32(session.Sirano()), RpcValue::int32(1), RpcValue::null()});
    // The newest order of the test account is taken as the one just saved. This holds only while
    // nothing else places orders for that account.
    Sql last(m_standin.storage().database().connection(), u"SELECT MAX(id) FROM orders WHERE account_id = ?"_s);
    last.bind(StandinFixture::account);
    return Sql::scalar(last).toInt();
}
