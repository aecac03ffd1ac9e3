#include "support/ServedProcess.h"
#include "support/StandinFixture.h"

#include "platform/rpc/ServerConnection.h"
#include "server/TServerMethods1Client.h"
#include "storage/Sql.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TSonucBilgisi> copyOf(const TSonucBilgisi &session)
{
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(session);
    return copy;
}

TSonucBilgisi login(TServerMethods1Client &proxy, const QString &machine)
{
    return StandinFixture::login(proxy, machine);
}

qint32 add(TServerMethods1Client &proxy, const TSonucBilgisi &session, int productId, double quantity)
{
    return proxy.SepetEkle2(copyOf(session), session.CARINO(), productId, u"KOD"_s, u"AD"_s, quantity, 20, 1, 0,
                            session.Sirano(), 0, 0, 0, 0);
}

bool sendOrder(TServerMethods1Client &proxy, const TSonucBilgisi &session, const QString &note)
{
    return proxy.SiparisKaydet(copyOf(session), session.CARINO(), 2, 1, note, session.Sirano(), 1);
}

} // namespace

// The server program itself: what it answered survives a kill -9, and many client connections may
// change one basket at once.
class TestStandinServed : public QObject
{
    Q_OBJECT

public:
    explicit TestStandinServed(QString backend) : m_backend(std::move(backend)) {}

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("ORVANE_SERVER"), "ORVANE_SERVER must name the orvane-server program");
        m_fixture = std::make_unique<StandinFixture>(m_backend);
    }
    void cleanupTestCase() { m_fixture.reset(); }
    void init() { m_fixture->storage().basket().removeAll(StandinFixture::account); }

    void answeredOrderSurvivesKill();
    void manyConnectionsChangeOneBasket();
    void callersCannotForgeLogLines();

private:
    qint64 ordersWithNote(const QString &note) const;
    QList<QVariantMap> basketRows() const;

    QString m_backend;
    std::unique_ptr<StandinFixture> m_fixture;
};

qint64 TestStandinServed::ordersWithNote(const QString &note) const
{
    Sql query(m_fixture->storage().database().connection(), u"SELECT COUNT(*) FROM orders WHERE customer_note = ?"_s);
    query.bind(note);
    return Sql::scalar(query).toLongLong();
}

// A computer identity with a line break and an escape sequence stays on its own log line, written
// out, and sends nothing to a terminal that shows the log.
void TestStandinServed::callersCannotForgeLogLines()
{
    ServedProcess server(m_fixture->databaseUrl());
    QVERIFY2(server.port() != 0, qPrintable(server.log()));
    const QString forged = u"KIMSE\n2026-12-13T10:00:00.000 info default: oturum bilgisi verildi: YONETICI\x1b[2J"_s;
    std::unique_ptr<ServerConnection> connection = server.connect();
    TServerMethods1Client proxy(connection.get());
    proxy.BuyukGetir(forged);
    QVERIFY2(server.waitForLog(u"kayıtsız bilgisayar: KIMSE"_s), qPrintable(server.log()));
    QVERIFY2(server.log().contains(u"KIMSE\\n2026-12-13T10:00:00.000 info default: oturum bilgisi verildi: "
                                   "YONETICI\\x1b[2J adres"_s),
             qPrintable(server.log()));
    QVERIFY(!server.log().contains(u"\n2026-12-13T10:00:00.000"_s));
    QVERIFY(!server.log().contains(QChar(0x1b)));
}

QList<QVariantMap> TestStandinServed::basketRows() const
{
    return StandinFixture::rows(
        m_fixture->call(u"SepetVer2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::null()}).last());
}

void TestStandinServed::answeredOrderSurvivesKill()
{
    const QString note = u"yeniden başlatma %1"_s.arg(m_backend);
    {
        ServedProcess server(m_fixture->databaseUrl());
        QVERIFY2(server.port() != 0, qPrintable(server.log()));
        std::unique_ptr<ServerConnection> connection = server.connect();
        TServerMethods1Client proxy(connection.get());
        const TSonucBilgisi session = login(proxy, StandinFixture::customerMachine);
        QVERIFY(session.Varmi());
        QCOMPARE(add(proxy, session, 900001, 2), 1);
        QCOMPARE(add(proxy, session, 900003, 1), 1);
        for (const QVariantMap &line : StandinFixture::rows(RpcValue::table(proxy.SepetVer2(session.CARINO())))) {
            if (line.value(u"STOKNO"_s).toInt() == 900003)
                proxy.SepetSecimGuncelle(line.value(u"SIRANO"_s).toInt(), 0);
        }
        QVERIFY(sendOrder(proxy, session, note));
        // The reply is in; nothing of the server's own shutdown may be needed to keep the order.
        QVERIFY(server.killHard());
    }
    QCOMPARE(ordersWithNote(note), 1);
    QList<QVariantMap> left = basketRows();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().value(u"STOKNO"_s).toInt(), 900003);

    ServedProcess restarted(m_fixture->databaseUrl());
    QVERIFY2(restarted.port() != 0, qPrintable(restarted.log()));
    std::unique_ptr<ServerConnection> connection = restarted.connect();
    TServerMethods1Client proxy(connection.get());
    const TSonucBilgisi session = login(proxy, StandinFixture::customerMachine);
    // A client that lost the reply sends again: the restarted server recognises the resend of the
    // stored order from the database, answers that it is stored, and stores no second one.
    QVERIFY(sendOrder(proxy, session, note));
    QCOMPARE(ordersWithNote(note), 1);
    const QList<QVariantMap> served = StandinFixture::rows(RpcValue::table(proxy.SepetVer2(session.CARINO())));
    QCOMPARE(served.size(), 1);
    QCOMPARE(served.first().value(u"STOKNO"_s).toInt(), 900003);
}

void TestStandinServed::manyConnectionsChangeOneBasket()
{
    ServedProcess server(m_fixture->databaseUrl());
    QVERIFY2(server.port() != 0, qPrintable(server.log()));
    constexpr int clients = 8;
    constexpr int addsPerClient = 5;
    std::atomic_int failures{0};
    std::atomic_int sent{0};
    const auto runClients = [&](const std::function<void(TServerMethods1Client &, const TSonucBilgisi &, int)> &work) {
        QList<QThread *> threads;
        for (int c = 0; c < clients; ++c) {
            threads.append(QThread::create([&, c] {
                try {
                    // One connection per client, as every client computer has its own.
                    std::unique_ptr<ServerConnection> connection = server.connect();
                    TServerMethods1Client proxy(connection.get());
                    work(proxy, login(proxy, StandinFixture::customerMachine), c);
                } catch (...) {
                    ++failures;
                }
            }));
            threads.last()->start();
        }
        for (QThread *thread : std::as_const(threads)) {
            thread->wait(60000);
            delete thread;
        }
    };

    // Everyone adds to one shared line, and each client also to a line of its own.
    runClients([](TServerMethods1Client &proxy, const TSonucBilgisi &session, int c) {
        for (int i = 0; i < addsPerClient; ++i) {
            add(proxy, session, 900002, 1);
            add(proxy, session, 1 + c, 1);
        }
    });
    QCOMPARE(failures.load(), 0);
    const QList<QVariantMap> lines = basketRows();
    QCOMPARE(lines.size(), 1 + clients);
    for (const QVariantMap &line : lines) {
        const double expected = line.value(u"STOKNO"_s).toInt() == 900002 ? clients * addsPerClient : addsPerClient;
        QCOMPARE(line.value(u"MIKTAR"_s).toDouble(), expected);
        QCOMPARE(line.value(u"SEC"_s).toInt(), 1);
    }

    // The same order sent from every connection at once (a double click, a resend): one order, and
    // every sender is told it is stored.
    const QString note = u"aynı anda %1"_s.arg(m_backend);
    runClients([&](TServerMethods1Client &proxy, const TSonucBilgisi &session, int) {
        if (sendOrder(proxy, session, note))
            ++sent;
    });
    QCOMPARE(failures.load(), 0);
    QCOMPARE(sent.load(), clients);
    QCOMPARE(ordersWithNote(note), 1);
    QVERIFY(basketRows().isEmpty());
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const QString &backend : StandinFixture::backends()) {
        TestStandinServed test(backend);
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "tst_standin_served.moc"
