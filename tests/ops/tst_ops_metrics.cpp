#include "support/ServedProcess.h"
#include "support/StandinFixture.h"
#include "support/StandinProcess.h"

#include "listener/ServerMetrics.h"
#include "platform/net/HttpFetch.h"
#include "server/TServerMethods1Client.h"
#include "storage/Schema.h"
#include "storage/Sql.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Sends a plain GET to the loopback address on the given port. Both time-outs are 10 s, so a
// server that never answers fails the check instead of hanging the run.
HttpResponse get(quint16 port, const QString &path)
{
    HttpRequest request;
    request.url = QUrl(u"http://127.0.0.1:%1%2"_s.arg(port).arg(path));
    request.connectTimeout = std::chrono::milliseconds(10000);
    request.readTimeout = std::chrono::milliseconds(10000);
    return httpGet(request);
}

// The value of one sample line ("name{labels} value"), or -1 when the page has no such line.
double sample(const QByteArray &page, const QString &series)
{
    // A line matches only if it starts with the whole series text followed by a space. So
    // "orvane_open_connections" cannot pick up a longer name that begins with it. Labels must also
    // be written exactly as rendered, in the same order and with the same escaping. The first
    // match wins.
    for (const QByteArray &line : page.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(series + u' '))
            return text.mid(series.size() + 1).toDouble();
    }
    // Counts are never negative, so -1 serves as "absent". Comparisons with -1.0 below assert that
    // a series is not rendered at all.
    return -1;
}

} // namespace

// /metrics shows what a scripted session did, by method; /health tells whether the database is
// there. Both are on an admin address of their own when one is given, and then not on the web host.
class TestOpsMetrics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("ORVANE_SERVER"), "ORVANE_SERVER must name the orvane-server program");
    }
    void exposition();
    void metricsShowTheSession();
    void healthFailsWhenTheDatabaseIsGone();
    void metricsStayOffThePublicHost();
    void loginModeIsAnnounced_data();
    void loginModeIsAnnounced();
};

void TestOpsMetrics::exposition()
{
    // This is a process-wide singleton, so the exact counts below assume nothing else in this test
    // process has recorded into it.
    ServerMetrics &metrics = ServerMetrics::instance();
    // Bounds are inclusive ("le"): a call of exactly 5 ms counts in the 0.005 bucket.
    metrics.recordCall(u"Bir"_s, ServerMetrics::Outcome::Ok, 0.005);
    // This is just above 0.005, so the lowest bucket it counts in is 0.01.
    metrics.recordCall(u"Bir"_s, ServerMetrics::Outcome::Ok, 0.0051);
    // 30 s is above the largest finite bound checked (10), so this call counts only in +Inf.
    metrics.recordCall(u"Bir"_s, ServerMetrics::Outcome::Refused, 30);
    // This method name holds a quote and a backslash, which the rendered label must escape with
    // backslashes.
    metrics.recordCall(u"a\"b\\c"_s, ServerMetrics::Outcome::Fault, 0);
    // Two opens and one close leave the open-connections gauge at 1.
    metrics.connectionOpened();
    metrics.connectionOpened();
    metrics.connectionClosed();
    metrics.databaseError();

    // The argument is the stored-orders count, reported as orvane_orders_stored.
    // render(std::nullopt) leaves that series out.
    const QByteArray text = metrics.render(42);
    QCOMPARE(sample(text, u"orvane_calls_total{method=\"Bir\",outcome=\"ok\"}"_s), 2.0);
    QCOMPARE(sample(text, u"orvane_calls_total{method=\"Bir\",outcome=\"refused\"}"_s), 1.0);
    // A method and outcome pair that was never recorded gets no line at all, not a zero line.
    QCOMPARE(sample(text, u"orvane_calls_total{method=\"Bir\",outcome=\"fault\"}"_s), -1.0);
    QCOMPARE(sample(text, u"orvane_calls_total{method=\"a\\\"b\\\\c\",outcome=\"fault\"}"_s), 1.0);
    // Cumulative counts for Bir: the 0.005 s call fits le=0.005 (1), the 0.0051 s call joins it
    // from le=0.01 (2), and the 30 s call appears only at +Inf (3).
    const QList<std::pair<QString, double>> buckets = {{u"0.005"_s, 1}, {u"0.01"_s, 2}, {u"10"_s, 2}, {u"+Inf"_s, 3}};
    for (const auto &[bound, count] : buckets)
        QCOMPARE(sample(text, u"orvane_call_duration_seconds_bucket{method=\"Bir\",le=\"%1\"}"_s.arg(bound)), count);
    // 0.005 + 0.0051 + 30 = 30.0101. QCOMPARE compares doubles fuzzily, so rounding in the sum
    // does not fail the check.
    QCOMPARE(sample(text, u"orvane_call_duration_seconds_sum{method=\"Bir\"}"_s), 30.0101);
    QCOMPARE(sample(text, u"orvane_open_connections"_s), 1.0);
    QCOMPARE(sample(text, u"orvane_orders_stored"_s), 42.0);
    QCOMPARE(sample(text, u"orvane_database_errors_total"_s), 1.0);
    QCOMPARE(sample(metrics.render(std::nullopt), u"orvane_orders_stored"_s), -1.0);
}

void TestOpsMetrics::metricsShowTheSession()
{
    // Giving --admin-port moves /metrics to that port, and the web host on --http-port keeps only
    // its own pages.
    StandinFixture fixture(u"sqlite"_s);
    const quint16 adminPort = StandinProcess::freePort();
    const quint16 webPort = StandinProcess::freePort();
    ServedProcess server(fixture.databaseUrl(),
                         {u"--admin-port=%1"_s.arg(adminPort), u"--http-port=%1"_s.arg(webPort)});
    QVERIFY2(server.port() != 0, qPrintable(server.log()));
    {
        std::unique_ptr<ServerConnection> connection = server.connect();
        TServerMethods1Client proxy(connection.get());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(proxy.EchoString(u"a"_s), u"a"_s);
        for (int i = 0; i < 2; ++i)
            QVERIFY(proxy.BuyukGetir(StandinFixture::customerMachine));
    }

    const HttpResponse page = get(adminPort, u"/metrics"_s);
    QVERIFY2(page.ok, qPrintable(page.error));
    const QByteArray &text = page.body;
    QCOMPARE(sample(text, u"orvane_calls_total{method=\"EchoString\",outcome=\"ok\"}"_s), 3.0);
    QCOMPARE(sample(text, u"orvane_calls_total{method=\"BuyukGetir\",outcome=\"ok\"}"_s), 2.0);
    // SiparisKaydet is never called in this session, so it gets no line.
    QCOMPARE(sample(text, u"orvane_calls_total{method=\"SiparisKaydet\",outcome=\"ok\"}"_s), -1.0);
    QCOMPARE(sample(text, u"orvane_call_duration_seconds_count{method=\"BuyukGetir\"}"_s), 2.0);
    QCOMPARE(sample(text, u"orvane_call_duration_seconds_bucket{method=\"BuyukGetir\",le=\"+Inf\"}"_s), 2.0);
    // Buckets count cumulatively: never fewer than the bucket below.
    double previous = 0;
    // Timings vary between runs, so the loop checks only the cumulative order and the total of
    // three calls, not which bucket each call lands in.
    for (const char *bound : {"0.005", "0.01", "0.1", "1", "10"}) {
        const double count = sample(
            text, u"orvane_call_duration_seconds_bucket{method=\"EchoString\",le=\"%1\"}"_s.arg(QLatin1String(bound)));
        QVERIFY(count >= previous && count <= 3);
        previous = count;
    }
    QVERIFY(sample(text, u"orvane_call_duration_seconds_sum{method=\"EchoString\"}"_s) > 0);
    // The expected value is the table's count read directly, because the fixture's starting data
    // decides how many orders exist.
    Sql orders(fixture.storage().database().connection(), u"SELECT COUNT(*) FROM orders"_s);
    QCOMPARE(sample(text, u"orvane_orders_stored"_s), Sql::scalar(orders).toDouble());
    QCOMPARE(sample(text, u"orvane_database_up"_s), 1.0);
    QVERIFY(sample(text, u"orvane_open_connections"_s) >= 0);
    QCOMPARE(sample(text, u"orvane_database_errors_total"_s), 0.0);
    QVERIFY(text.contains("# TYPE orvane_call_duration_seconds histogram\n"));

    // The web host keeps its own pages and does not show these.
    QVERIFY(get(webPort, u"/ip.php"_s).ok);
    QCOMPARE(get(webPort, u"/metrics"_s).status, 404);
}

void TestOpsMetrics::healthFailsWhenTheDatabaseIsGone()
{
    StandinFixture fixture(u"sqlite"_s);
    const quint16 webPort = StandinProcess::freePort();
    // There is no admin port, but --public-metrics puts /metrics on the web host as well.
    ServedProcess server(fixture.databaseUrl(), {u"--http-port=%1"_s.arg(webPort), u"--public-metrics"_s});
    QVERIFY2(server.port() != 0, qPrintable(server.log()));

    const HttpResponse healthy = get(webPort, u"/health"_s);
    QVERIFY2(healthy.ok, qPrintable(healthy.error));
    const QJsonObject report = QJsonDocument::fromJson(healthy.body).object();
    QCOMPARE(report.value(u"database"_s).toString(), u"reachable"_s);
    // The reported version must match the schema version this build knows.
    QCOMPARE(report.value(u"schema_version"_s).toInt(), Schema::knownVersion());

    // Here databaseUrl() is the path of the SQLite file. Removing it makes the database
    // unreachable while the server keeps running.
    QVERIFY(QFile::remove(fixture.databaseUrl()));
    QCOMPARE(get(webPort, u"/health"_s).status, 503);
    const HttpResponse metrics = get(webPort, u"/metrics"_s);
    // /metrics still answers, reporting database_up as 0 and leaving out the orders series.
    QVERIFY(metrics.ok);
    QCOMPARE(sample(metrics.body, u"orvane_database_up"_s), 0.0);
    QCOMPARE(sample(metrics.body, u"orvane_orders_stored"_s), -1.0);
}

// Without an admin address the public web host answers /health for the balancer, but shows the
// counts of orders and calls only when the administrator asks for it.
void TestOpsMetrics::metricsStayOffThePublicHost()
{
    StandinFixture fixture(u"sqlite"_s);
    const quint16 webPort = StandinProcess::freePort();
    // Neither --admin-port nor --public-metrics is given.
    ServedProcess server(fixture.databaseUrl(), {u"--http-port=%1"_s.arg(webPort)});
    QVERIFY2(server.port() != 0, qPrintable(server.log()));
    QVERIFY(get(webPort, u"/health"_s).ok);
    QCOMPARE(get(webPort, u"/metrics"_s).status, 404);
}

void TestOpsMetrics::loginModeIsAnnounced_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::newRow("signed in on the server") << false;
    QTest::newRow("legacy login") << true;
}

// With --legacy-login the server warns at start and on /health, and BuyukGetir gives old clients
// the plain password kept for them; without it the plain copies are forgotten at start.
void TestOpsMetrics::loginModeIsAnnounced()
{
    QFETCH(bool, legacy);
    StandinFixture fixture(u"sqlite"_s);
    const quint16 webPort = StandinProcess::freePort();
    QStringList arguments{u"--http-port=%1"_s.arg(webPort)};
    if (legacy)
        arguments << u"--legacy-login"_s;
    ServedProcess server(fixture.databaseUrl(), arguments);
    QVERIFY2(server.port() != 0, qPrintable(server.log()));

    const HttpResponse health = get(webPort, u"/health"_s);
    QVERIFY2(health.ok, qPrintable(health.error));
    const QJsonObject report = QJsonDocument::fromJson(health.body).object();
    QCOMPARE(report.value(u"legacy_login"_s).toBool(), legacy);
    // The warning is checked only for its mention of plain passwords, and the report's status
    // stays ok in both modes.
    QCOMPARE(report.value(u"warning"_s).toString().contains(u"plain passwords"_s), legacy);
    QCOMPARE(report.value(u"status"_s).toString(), u"ok"_s);
    QCOMPARE(server.log().contains(u"WARNING: legacy login is on"_s), legacy);

    std::unique_ptr<ServerConnection> connection = server.connect();
    TServerMethods1Client proxy(connection.get());
    const TSonucBilgisi *record = proxy.BuyukGetir(StandinFixture::customerMachine);
    QVERIFY(record);
    // Without legacy login the password field is empty. With it, the field holds the customer's
    // plain password from the fixture.
    QCOMPARE(record->SIFRE(), legacy ? StandinFixture::passwordOf(StandinFixture::customerMachine) : QString());
    Sql kept(fixture.storage().database().connection(), u"SELECT COUNT(*) FROM legacy_passwords"_s);
    // Rows in legacy_passwords remain only in legacy mode.
    QCOMPARE(Sql::scalar(kept).toInt() > 0, legacy);
}

QTEST_GUILESS_MAIN(TestOpsMetrics)
#include "tst_ops_metrics.moc"
