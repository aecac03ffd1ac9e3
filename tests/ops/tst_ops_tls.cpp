#include "support/ScriptedPresenter.h"
#include "support/ServedProcess.h"
#include "support/StandinFixture.h"
#include "support/StandinProcess.h"
#include "support/TestCertificates.h"

#include "platform/rpc/CallbackChannel.h"
#include "platform/rpc/ServerConnection.h"
#include "server/ServerCall.h"
#include "storage/Sql.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Points a client at the loopback address. The TLS flag is passed as "1" or "0", and an empty CA
// file is passed through unchanged; the refusal rows use that for the system's authorities.
std::unique_ptr<ServerConnection> connectionTo(quint16 port, bool tls, const QString &caFile)
{
    auto connection = std::make_unique<ServerConnection>();
    connection->setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    connection->setParam(ServerConnection::portKey(), QString::number(port));
    connection->setParam(ServerConnection::tlsKey(), tls ? u"1"_s : u"0"_s);
    connection->setParam(ServerConnection::tlsCaFileKey(), caFile);
    return connection;
}

} // namespace

// The server-method port and the web host over TLS: a client that trusts the server's authority
// works as over plain TCP; one that does not refuses at once with its Turkish message; a plain
// client on a TLS-only port is told why instead of waiting.
class TestOpsTls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void trustedClientLogsInSearchesAndOrders();
    void refusals_data();
    void refusals();
    void plainTalkFromThisMachineUnlessTlsOnly();
    void tlsClientAgainstPlainServerFailsQuickly();
    void webHostServesHttps();
    void tlsTwelveOnlyWithForwardSecrecy_data();
    void tlsTwelveOnlyWithForwardSecrecy();
    void callbackChannelOverTls_data();
    void callbackChannelOverTls();

private:
    // Certificate and key for every TLS server started here. Callers append mode flags to the
    // returned list.
    QStringList tlsArguments() const
    {
        return {u"--tls-cert"_s, m_certificates->certificateFile(), u"--tls-key"_s, m_certificates->keyFile()};
    }

    std::unique_ptr<TestCertificates> m_certificates;
    // Shared by every server in this file, so an order stored in one case stays in the database
    // for the rest.
    std::unique_ptr<StandinFixture> m_fixture;
    std::unique_ptr<ServedProcess> m_tlsOnly;
};

void TestOpsTls::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("ORVANE_SERVER"), "ORVANE_SERVER must name the orvane-server program");
    m_certificates = std::make_unique<TestCertificates>();
    QVERIFY2(m_certificates->ok(), qPrintable(m_certificates->error()));
    m_fixture = std::make_unique<StandinFixture>(u"sqlite"_s);
    // With --tls-only, plain clients are refused on the method port.
    m_tlsOnly = std::make_unique<ServedProcess>(m_fixture->databaseUrl(), tlsArguments() << u"--tls-only"_s);
    QVERIFY2(m_tlsOnly->port() != 0, qPrintable(m_tlsOnly->log()));
}

void TestOpsTls::cleanupTestCase()
{
    // The server is stopped first because it uses the fixture's database.
    m_tlsOnly.reset();
    m_fixture.reset();
}

void TestOpsTls::trustedClientLogsInSearchesAndOrders()
{
    // A note no other order carries, so exactly one stored row can be found by it afterwards.
    const QString note = u"TLS ile sipariş"_s;
    std::unique_ptr<ServerConnection> connection = connectionTo(m_tlsOnly->port(), true, m_certificates->caFile());
    // The whole session runs inside one call: log in, search, add to the basket, store the order.
    // Any failed step returns an empty list, which the isEmpty check below catches.
    const CallResult<QList<QVariantMap>> found = ServerCall::call(
        *connection,
        [&note](TServerMethods1Client &proxy) {
            const TSonucBilgisi session = StandinFixture::login(proxy, StandinFixture::customerMachine);
            const QList<QVariantMap> rows =
                StandinFixture::rows(RpcValue::table(proxy.StokAraGetir(u"AMPUL H7"_s, ServerCall::kopya(session))));
            // Adding to the basket must return 1. Stock number 900003 is also the item the search
            // is expected to return first.
            if (proxy.SepetEkle2(ServerCall::kopya(session), session.CARINO(), 900003, u"KOD"_s, u"AD"_s, 2, 20, 1, 0,
                                 session.Sirano(), 0, 0, 0, 0) != 1 ||
                !proxy.SiparisKaydet(ServerCall::kopya(session), session.CARINO(), 2, 1, note, session.Sirano(), 1))
                return QList<QVariantMap>();
            return rows;
        },
        {.rapor = false, .bekleme = 10ms});
    QVERIFY2(found.ok(), qPrintable(found.message()));
    QVERIFY(!found.value().isEmpty());
    QCOMPARE(found.value().first().value(u"STOK_STOKNO"_s).toInt(), 900003);

    // The count is read straight from the database, so the check proves the order was stored and
    // not only acknowledged.
    Sql stored(m_fixture->storage().database().connection(), u"SELECT COUNT(*) FROM orders WHERE customer_note = ?"_s);
    stored.bind(note);
    QCOMPARE(Sql::scalar(stored).toInt(), 1);
}

void TestOpsTls::callbackChannelOverTls_data()
{
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<bool>("subscribes");
    // Each row gives the channel a CA file and says whether it should end up subscribed.
    QTest::newRow("trusted authority") << m_certificates->caFile() << true;
    QTest::newRow("another authority") << m_certificates->otherCaFile() << false;
}

void TestOpsTls::callbackChannelOverTls()
{
    // The notification channel goes over the same TLS as the calls, on a port that refuses plain
    // talk; a certificate that does not verify keeps it unsubscribed.
    QFETCH(QString, caFile);
    QFETCH(bool, subscribes);
    CallbackChannel::Settings settings;
    settings.port = m_tlsOnly->port();
    settings.machine = StandinFixture::customerMachine;
    settings.tls = {true, caFile};
    // A short first retry lets several refused attempts fit well inside the 20 s wait.
    settings.firstRetry = 50ms;
    CallbackChannel channel(settings);
    channel.registerCallback(u"test"_s, [](const QByteArray &) { return QByteArray("true"); });
    if (subscribes) {
        QTRY_VERIFY_WITH_TIMEOUT(channel.isSubscribed(), 20000);
    } else {
        // Refused, then refused again when it tried once more.
        QTRY_VERIFY_WITH_TIMEOUT(channel.retries() >= 2, 20000);
        QVERIFY(!channel.isSubscribed());
        // No subscription was ever counted.
        QCOMPARE(channel.subscriptions(), 0);
    }
    channel.unregisterCallback(u"test"_s);
}

void TestOpsTls::refusals_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<bool>("untrusted");
    QTest::addColumn<QString>("message");

    // The full text for an untrusted server. The results are compared by prefix with startsWith,
    // so shorter rows check only the start.
    const QString notTrusted = u"Sunucunun güvenlik sertifikası doğrulanamadı, bağlantı kurulmadı !"_s;
    QTest::newRow("another authority") << true << m_certificates->otherCaFile() << true << notTrusted;
    // With an empty CA file the system's authorities are used, and the test expects them not to
    // vouch for the server.
    QTest::newRow("the system's authorities") << true << QString() << true << notTrusted;
    // A path that does not exist gives the file-unreadable message and is still counted as
    // untrusted.
    QTest::newRow("trusted file missing") << true << m_certificates->path("yok.pem") << true
                                          << u"Güvenilen sertifika dosyası okunamadı, bağlantı kurulmadı !"_s;
    // The key file can be read but holds no certificate, and it gets the same message prefix.
    QTest::newRow("not a certificate") << true << m_certificates->keyFile() << true
                                       << u"Güvenilen sertifika dosyası okunamadı"_s;
    // A plain client is not marked untrusted. Its message must also mention tls=1, which is
    // checked below.
    QTest::newRow("plain client") << false << QString() << false
                                  << u"Sunucu yalnızca şifreli (TLS) bağlantı kabul ediyor"_s;
}

void TestOpsTls::refusals()
{
    QFETCH(bool, tls);
    QFETCH(QString, caFile);
    QFETCH(bool, untrusted);
    QFETCH(QString, message);

    // Records what would be shown to the user, so the number of messages can be counted.
    ScriptedPresenter presenter;
    std::unique_ptr<ServerConnection> connection = connectionTo(m_tlsOnly->port(), tls, caFile);
    // A pause and a time-out long enough that a few more attempts, or one wait for the time-out,
    // would show in the time taken even on a busy machine.
    connection->setConnectTimeout(30s);
    QElapsedTimer timer;
    timer.start();
    // Reporting is on here, unlike in the other cases, so the presenter receives the message.
    const CallResult<QString> result =
        ServerCall::call(*connection, [](TServerMethods1Client &proxy) { return proxy.EchoString(u"merhaba"_s); },
                         {.rapor = true, .bekleme = 3s});
    QVERIFY(!result.ok());
    QVERIFY2(result.message().startsWith(message), qPrintable(result.message()));
    // With a 30 s connect time-out, staying under 12 s shows that no attempt waited for it and no
    // series of retries ran.
    QVERIFY2(timer.elapsed() < 12000, "nothing is retried and nothing waits for a time-out");
    QCOMPARE(result.untrusted(), untrusted);
    // A refusal is kept apart from connection failures.
    QVERIFY(!result.connectionFailure());
    if (untrusted) {
        // Shown once, by the connection step, with its own text instead of the connection message.
        QCOMPARE(presenter.requests().size(), 1);
        QCOMPARE(presenter.requests().first().text, result.message());
        QVERIFY(result.reported());
    } else {
        // The plain client's message names the setting it needs.
        QVERIFY(result.message().contains(u"tls=1"_s));
    }
    // The refused connection is left closed.
    QVERIFY(!connection->isOpen());
}

void TestOpsTls::plainTalkFromThisMachineUnlessTlsOnly()
{
    // Same certificate and key but no --tls-only, so one port takes both plain and TLS clients
    // from this machine.
    ServedProcess server(m_fixture->databaseUrl(), tlsArguments());
    QVERIFY2(server.port() != 0, qPrintable(server.log()));
    // A plain client goes first, then a TLS one. Both must echo the Turkish letters unchanged.
    for (const bool tls : {false, true}) {
        std::unique_ptr<ServerConnection> connection = connectionTo(server.port(), tls, m_certificates->caFile());
        const CallResult<QString> echoed =
            ServerCall::call(*connection, [](TServerMethods1Client &proxy) { return proxy.EchoString(u"çğış"_s); },
                             {.rapor = false, .bekleme = 10ms});
        QVERIFY2(echoed.ok(), qPrintable(echoed.message()));
        QCOMPARE(echoed.value(), u"çğış"_s);
    }
}

void TestOpsTls::tlsClientAgainstPlainServerFailsQuickly()
{
    // Started with no TLS arguments at all.
    ServedProcess plain(m_fixture->databaseUrl());
    QVERIFY2(plain.port() != 0, qPrintable(plain.log()));
    std::unique_ptr<ServerConnection> connection = connectionTo(plain.port(), true, m_certificates->caFile());
    // Eleven attempts that each waited for this time-out would take well over the bound below.
    connection->setConnectTimeout(10s);
    QElapsedTimer timer;
    timer.start();
    const CallResult<QString> result =
        ServerCall::call(*connection, [](TServerMethods1Client &proxy) { return proxy.EchoString(u"x"_s); },
                         {.rapor = false, .bekleme = 10ms});
    // A plain server is reported as unreachable rather than untrusted.
    QVERIFY(result.unreachable());
    QVERIFY2(timer.elapsed() < 60000, "each attempt ends when the server answers in plain, not at a time-out");
}

void TestOpsTls::webHostServesHttps()
{
    const quint16 httpPort = StandinProcess::freePort();
    const quint16 httpsPort = StandinProcess::freePort();
    ServedProcess server(m_fixture->databaseUrl(),
                         tlsArguments() << u"--http-port=%1"_s.arg(httpPort) << u"--https-port=%1"_s.arg(httpsPort));
    QVERIFY2(server.port() != 0, qPrintable(server.log()));

    // Returns the error, the body, the Strict-Transport-Security header and the Location header.
    // The manual redirect policy leaves a redirect unfollowed, so its Location can be read.
    const auto get = [](const QString &url, const QString &caFile) {
        // A manager of its own: a shared one would reuse the connection the last check accepted.
        QNetworkAccessManager network;
        QNetworkRequest request{QUrl(url)};
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        if (!caFile.isEmpty())
            configuration.setCaCertificates(QSslCertificate::fromPath(caFile));
        request.setSslConfiguration(configuration);
        request.setTransferTimeout(10000);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        // The transfer time-out ends it at the latest.
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Waits only if the reply has not already finished, because a finished signal sent earlier
        // would never quit the loop.
        if (!reply->isFinished())
            loop.exec();
        return std::tuple(reply->error(), reply->readAll(), reply->rawHeader("Strict-Transport-Security"),
                          reply->header(QNetworkRequest::LocationHeader).toUrl());
    };
    // The request and payment pages over HTTPS, checked against the authority; browsers are told
    // to come back over HTTPS only.
    const auto [trusted, body, hsts, nowhere] =
        get(u"https://127.0.0.1:%1/ip.php"_s.arg(httpsPort), m_certificates->caFile());
    QCOMPARE(trusted, QNetworkReply::NoError);
    QCOMPARE(body, QByteArray("127.0.0.1"));
    // max-age is given in seconds, here one year.
    QCOMPARE(hsts, QByteArray("max-age=31536000"));
    // Asked for over plain HTTP, the pages that take what customers type move to HTTPS.
    const auto [moved, movedBody, plainHsts, location] =
        get(u"http://127.0.0.1:%1/paylora.html?carino=51&bakiye=1.744,67"_s.arg(httpPort), QString());
    // The redirect keeps the path and the whole query, including the comma in the amount, and
    // changes only the scheme and the port.
    QCOMPARE(location, QUrl(u"https://127.0.0.1:%1/paylora.html?carino=51&bakiye=1.744,67"_s.arg(httpsPort)));
    QVERIFY(plainHsts.isEmpty());
    // An HTTPS client that trusts another authority fails at the handshake.
    QCOMPARE(std::get<0>(get(u"https://127.0.0.1:%1/ip.php"_s.arg(httpsPort), m_certificates->otherCaFile())),
             QNetworkReply::SslHandshakeFailedError);
    // The picture page stays on plain HTTP, as the client asks for it.
    const auto [plain, picture, pictureHsts, pictureLocation] =
        get(u"http://127.0.0.1:%1/resimgoster.ashx?id=900003"_s.arg(httpPort), QString());
    // No error and a non-empty body mean the picture is served over plain HTTP, not redirected.
    QCOMPARE(plain, QNetworkReply::NoError);
    QVERIFY(!picture.isEmpty());
}

void TestOpsTls::tlsTwelveOnlyWithForwardSecrecy_data()
{
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<bool>("accepted");
    // Suites the server should accept: ephemeral ECDHE keys with GCM or ChaCha20-Poly1305.
    QTest::newRow("ECDHE with AES-GCM") << u"ECDHE-RSA-AES128-GCM-SHA256"_s << true;
    QTest::newRow("ECDHE with ChaCha20") << u"ECDHE-RSA-CHACHA20-POLY1305"_s << true;
    // The remaining suites lack either ephemeral keys or authenticated encryption, so the server
    // should refuse them.
    QTest::newRow("static RSA, CBC") << u"AES128-SHA"_s << false;
    QTest::newRow("static RSA, CBC, SHA-256") << u"AES256-SHA256"_s << false;
    QTest::newRow("static RSA, GCM") << u"AES128-GCM-SHA256"_s << false;
    QTest::newRow("ECDHE, CBC") << u"ECDHE-RSA-AES128-SHA"_s << false;
}

// A TLS 1.2 client gets a session only with ephemeral keys and authenticated encryption.
void TestOpsTls::tlsTwelveOnlyWithForwardSecrecy()
{
    QFETCH(QString, cipher);
    QFETCH(bool, accepted);
    const QSslCipher offered(cipher);
    // A suite unknown to the local OpenSSL gives a null cipher, and then the case can tell
    // nothing.
    if (offered.isNull())
        QSKIP("this OpenSSL does not offer that suite at all");
    QSslSocket socket;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Only TLS 1.2 and only the one suite are offered, so the handshake succeeds only if the
    // server accepts that suite.
    configuration.setProtocol(QSsl::TlsV1_2);
    configuration.setCiphers({offered});
    // No certificate check is made, so a refusal can come only from the suite.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(configuration);
    socket.connectToHostEncrypted(u"127.0.0.1"_s, m_tlsOnly->port());
    // Waits up to 15 s for the handshake, and the result must match the expected acceptance.
    QCOMPARE(socket.waitForEncrypted(15000), accepted);
    if (accepted)
        QCOMPARE(socket.sessionCipher().name(), cipher);
}

QTEST_GUILESS_MAIN(TestOpsTls)
#include "tst_ops_tls.moc"
