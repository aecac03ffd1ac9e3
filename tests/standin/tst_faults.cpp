// The server under faults, as a process: killed again and again while clients order, its disk full,
// its database restarted. What it answered is kept exactly once; what it refused changed nothing.
#include "platform/rpc/RpcError.h"
#include "server/TServerMethods1Client.h"
#include "storage/Sql.h"
#include "support/ServedProcess.h"
#include "support/StandinFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <array>
#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Each client thread c adds and orders only product 1 + c. The per-product sums at the end can
// then be checked against that one thread's counters.
constexpr int kClients = 16;
// Every order note of this test starts with this prefix. The final checks find them all with LIKE
// 'prefix%'. Because round, client and call go into the note, each answered note must appear
// exactly once.
const QString kNotePrefix = u"kesinti "_s;

// The proxy methods take the record by unique_ptr. Each call therefore gets its own heap copy made
// with Kopyala, and the caller's session stays usable for the next call.
std::unique_ptr<TSonucBilgisi> copyOf(const TSonucBilgisi &session)
{
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(session);
    return copy;
}

// Every thread here and the disk test sign in as the fixture's customer machine, so all of them
// work on the one account that init empties.
TSonucBilgisi login(TServerMethods1Client &proxy)
{
    return StandinFixture::login(proxy, StandinFixture::customerMachine);
}

// The checks below count an add as answered only when SepetEkle2 returns exactly 1. All arguments
// other than the product and the session's values are fixed.
qint32 add(TServerMethods1Client &proxy, const TSonucBilgisi &session, int productId)
{
    return proxy.SepetEkle2(copyOf(session), session.CARINO(), productId, u"KOD"_s, u"AD"_s, 1, 20, 1, 0,
                            session.Sirano(), 0, 0, 0, 0);
}

// A true result means the server reports the order stored. Only then does the caller record the
// note as one that must exist exactly once.
bool sendOrder(TServerMethods1Client &proxy, const TSonucBilgisi &session, const QString &note)
{
    return proxy.SiparisKaydet(copyOf(session), session.CARINO(), 2, 1, note, session.Sirano(), 1);
}

// ORVANE_FAULT_ROUNDS is used only when it parses as a positive integer. "0", "-3" or "abc" all
// fall back to 50 rounds.
int rounds()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("ORVANE_FAULT_ROUNDS", &ok);
    return ok && fromEnvironment > 0 ? fromEnvironment : 50;
}

} // namespace

// main builds one instance per storage backend. Each instance owns one fixture, created in
// initTestCase and dropped in cleanupTestCase.
class TestFaults : public QObject
{
    Q_OBJECT

public:
    explicit TestFaults(QString backend) : m_backend(std::move(backend)) {}

private slots:
    void initTestCase() { m_fixture = std::make_unique<StandinFixture>(m_backend); }
    void cleanupTestCase() { m_fixture.reset(); }
    // The basket is emptied before each test, so the basket sums read at the end count only this
    // test's adds.
    void init() { m_fixture->storage().basket().removeAll(StandinFixture::account); }

    void killedAgainAndAgainWhileClientsOrder();
    void fullDiskRefusesAndRecovers();
    void databaseRestartedUnderLoad();

private:
    qint64 scalar(const QString &sql, const QVariantList &values = {}) const;

    QString m_backend;
    std::unique_ptr<StandinFixture> m_fixture;
};

// Runs the query on the fixture's own database connection. Values are bound positionally in list
// order, and the first column of the result comes back as a 64-bit integer.
qint64 TestFaults::scalar(const QString &sql, const QVariantList &values) const
{
    Sql query(m_fixture->storage().database().connection(), sql);
    for (const QVariant &value : values)
        query.bind(value);
    return Sql::scalar(query).toLongLong();
}

void TestFaults::killedAgainAndAgainWhileClientsOrder()
{
    // Each client adds one piece of its own product and orders, over and over; the server is killed
    // with SIGKILL after a few hundred milliseconds, then started again on the same database.
    std::array<std::atomic_int, kClients> attempted{};
    std::array<std::atomic_int, kClients> answered{};
    std::mutex notesMutex;
    QStringList answeredNotes;
    // The fixed seed makes the kill delay of every round repeat from run to run.
    QRandomGenerator random(20261212);
    const int total = rounds();
    for (int round = 0; round < total; ++round) {
        // Each round starts a fresh server process on the same database. Orders answered in
        // earlier rounds stay and are all counted at the end.
        ServedProcess server(m_fixture->databaseUrl());
        QVERIFY2(server.port() != 0, qPrintable(server.log()));
        // serving is set by the first successful login, so the kill comes only after the server
        // has answered someone. stop ends the client loops after the kill.
        std::atomic_bool stop{false};
        std::atomic_bool serving{false};
        QList<QThread *> clients;
        for (int c = 0; c < kClients; ++c) {
            // The lambda captures the server, counters and flags by reference, which is sound
            // because every thread is joined before the round's scope ends. c and round are
            // copied, so each thread keeps its own index.
            clients.append(QThread::create([&, c, round] {
                for (int call = 0; !stop.load(); ++call) {
                    try {
                        // Each iteration opens its own connection and signs in again, so a
                        // connection broken by the kill is never reused by a later call.
                        std::unique_ptr<ServerConnection> connection = server.connect();
                        TServerMethods1Client proxy(connection.get());
                        const TSonucBilgisi session = login(proxy);
                        serving = true;
                        // attempted is counted before the add is sent. An add the server stored
                        // but whose answer was lost to the kill still falls within attempted, the
                        // upper bound of the final check.
                        ++attempted[c];
                        if (add(proxy, session, 1 + c) == 1)
                            ++answered[c];
                        // For example, round 3, client 7, call 12 gives the prefix followed by
                        // "3-7-12".
                        const QString note = kNotePrefix + u"%1-%2-%3"_s.arg(round).arg(c).arg(call);
                        if (sendOrder(proxy, session, note)) {
                            // All client threads append to the same list, so the append is guarded
                            // by the mutex.
                            std::lock_guard lock(notesMutex);
                            answeredNotes.append(note);
                        }
                    } catch (const std::exception &) {
                        // The server went away under this call; what it answered before counts.
                    }
                }
            }));
            clients.last()->start();
        }
        // The kill comes a few hundred milliseconds into the traffic, once the server answers.
        QVERIFY(QTest::qWaitFor([&] { return serving.load(); }, 20000));
        // bounded(250) yields 0 to 249, so the kill comes 150 to 399 ms after the first answer.
        QThread::msleep(150 + random.bounded(250));
        QVERIFY(server.killHard());
        // stop is set only after the kill. Clients are mid-call when the server dies: their calls
        // throw, and the next loop test sees stop.
        stop = true;
        for (QThread *client : std::as_const(clients)) {
            // Each client gets up to 30 s to notice stop. Only then is its QThread deleted, since
            // deleting a running thread is not allowed.
            QVERIFY(client->wait(30000));
            delete client;
        }
    }
    // Without at least one answered order, the exactly-once checks below would pass with nothing
    // checked.
    QVERIFY2(!answeredNotes.isEmpty(), "no order was answered in any round");

    // Every order the server said it stored is there exactly once.
    for (const QString &note : std::as_const(answeredNotes))
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM orders WHERE customer_note = ?"_s, {note}), 1);
    // No piece was ordered twice or lost: what went into orders and what is still in the basket is at
    // least every answered add and at most every attempted one.
    for (int c = 0; c < kClients; ++c) {
        const int product = 1 + c;
        // ordered counts pieces of this product in this test's orders, and waiting counts pieces
        // still in the basket. For example, with 40 answered adds and 43 attempted, ordered +
        // waiting must lie between 40 and 43.
        const qint64 ordered =
            scalar(u"SELECT COALESCE(SUM(l.quantity), 0) FROM order_lines l JOIN orders o ON o.id = l.order_id "
                   "WHERE o.customer_note LIKE ? AND l.product_id = ?"_s,
                   {QString(kNotePrefix + u"%"_s), product});
        const qint64 waiting = scalar(u"SELECT COALESCE(SUM(quantity), 0) FROM basket_lines WHERE account_id = ? "
                                      "AND product_id = ?"_s,
                                      {StandinFixture::account, product});
        QVERIFY2(ordered + waiting >= answered[c].load() && ordered + waiting <= attempted[c].load(),
                 qPrintable(u"product %1: %2 ordered, %3 in the basket, %4 answered adds of %5"_s.arg(product)
                                .arg(ordered)
                                .arg(waiting)
                                .arg(answered[c].load())
                                .arg(attempted[c].load())));
    }
}

void TestFaults::fullDiskRefusesAndRecovers()
{
    // prlimit limits only files the server process itself writes. With PostgreSQL the writes
    // happen in the database server's own processes.
    if (m_fixture->isPostgres())
        QSKIP("the database's files are the PostgreSQL server's");
    ServedProcess server(m_fixture->databaseUrl());
    QVERIFY2(server.port() != 0, qPrintable(server.log()));
    std::unique_ptr<ServerConnection> connection = server.connect();
    TServerMethods1Client proxy(connection.get());
    const TSonucBilgisi session = login(proxy);
    // One basket line exists before the limit. The read at the next check must still find exactly
    // that one line.
    QCOMPARE(add(proxy, session, 900001), 1);
    // The order count before the limit. An order refused on the full disk must leave it unchanged.
    const qint64 orders = scalar(u"SELECT COUNT(*) FROM orders"_s);

    // No file of the server may grow any more: every write fails as on a full disk.
    const auto limitFiles = [&server](const QString &limit) {
        return QProcess::execute(u"prlimit"_s, {u"--pid"_s, QString::number(server.pid()),
                                                u"--fsize=%1:unlimited"_s.arg(limit)}) == 0;
    };
    QVERIFY(limitFiles(u"1"_s));
    // Each write must throw RpcError with MethodFailed and the given message. A write that returns
    // at all, whatever its result, reaches QFAIL.
    for (const auto &write : std::initializer_list<std::function<void()>>{
             [&] { add(proxy, session, 900003); }, [&] { sendOrder(proxy, session, kNotePrefix + u"disk"_s); }}) {
        try {
            write();
            QFAIL("a write went through on a full disk");
        } catch (const RpcError &e) {
            QCOMPARE(e.code(), RpcErrorCode::MethodFailed);
            QCOMPARE(e.message(), u"Sunucuda veritabanı hatası oluştu; işlem yapılmadı."_s);
        }
    }
    // Reading still works, and nothing was half written.
    QCOMPARE(StandinFixture::rows(RpcValue::table(proxy.SepetVer2(session.CARINO()))).size(), 1);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM orders"_s), orders);

    // Room again: the same server takes the order.
    QVERIFY(limitFiles(u"unlimited"_s));
    // The same server, proxy and session serve the order once the limit is lifted; no restart is
    // needed in between.
    QVERIFY(sendOrder(proxy, session, kNotePrefix + u"disk"_s));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM orders WHERE customer_note = ?"_s, {QString(kNotePrefix + u"disk"_s)}), 1);
    // After the successful order the basket reads as empty, so the line added at the start did not
    // stay behind.
    QVERIFY(StandinFixture::rows(RpcValue::table(proxy.SepetVer2(session.CARINO()))).isEmpty());
}

void TestFaults::databaseRestartedUnderLoad()
{
    if (!m_fixture->isPostgres())
        QSKIP("restarts the PostgreSQL server");
    // The variable holds a shell command, run below with sh -c, that must exit with 0.
    const QString restart = qEnvironmentVariable("ORVANE_TEST_PG_RESTART");
    if (restart.isEmpty())
        QSKIP("ORVANE_TEST_PG_RESTART does not say how to restart the test cluster");
    ServedProcess server(m_fixture->databaseUrl());
    QVERIFY2(server.port() != 0, qPrintable(server.log()));

    // Clients read the basket without pause; the database server restarts under them.
    std::atomic_bool restarted{false};
    std::atomic_bool stop{false};
    // One counter pair per client. The size of these arrays sets the number of client threads,
    // here 4.
    std::array<std::atomic_int, 4> servedBeforeRestart{};
    std::array<std::atomic_int, 4> servedAfterRestart{};
    // The token is taken once, before the threads start. Each connection sends it as its session
    // parameter instead of signing in, so the calls carry no session record.
    const QString token = m_fixture->signIn(StandinFixture::customerMachine);
    QList<QThread *> clients;
    for (int c = 0; c < int(servedAfterRestart.size()); ++c) {
        clients.append(QThread::create([&, c] {
            while (!stop.load()) {
                try {
                    std::unique_ptr<ServerConnection> connection = server.connect();
                    connection->setParam(ServerConnection::sessionTokenKey(), token);
                    TServerMethods1Client proxy(connection.get());
                    proxy.SepetVer2(StandinFixture::account);
                    // The flag is read after the call returns, so a call that finishes just after
                    // the flip counts as after. The later wait asks each client for 3 answers
                    // after, not one.
                    if (restarted.load())
                        ++servedAfterRestart[c];
                    else
                        ++servedBeforeRestart[c];
                } catch (const std::exception &) {
                    // Refused while the database was away.
                }
                // The 20 ms pause keeps a steady load and stops a refused client from retrying in
                // a tight loop.
                QThread::msleep(20);
            }
        }));
        clients.last()->start();
    }
    // Every client is being served when the database goes.
    const bool serving = QTest::qWaitFor(
        [&] {
            return std::all_of(servedBeforeRestart.begin(), servedBeforeRestart.end(),
                               [](const std::atomic_int &n) { return n.load() > 0; });
        },
        30000);
    QCOMPARE(QProcess::execute(u"sh"_s, {u"-c"_s, restart}), 0);
    restarted = true;
    // Each of the 4 clients must have been served at least 3 times after the restart, within 30 s.
    const bool recovered = QTest::qWaitFor(
        [&] {
            return std::all_of(servedAfterRestart.begin(), servedAfterRestart.end(),
                               [](const std::atomic_int &n) { return n.load() >= 3; });
        },
        30000);
    stop = true;
    for (QThread *client : std::as_const(clients)) {
        QVERIFY(client->wait(30000));
        delete client;
    }
    QVERIFY2(serving, "the server did not serve before the database went");
    QVERIFY2(recovered, "the server did not serve again after the database came back");
}

// Runs the whole test class once per available backend. The exit code is the sum of failed tests
// over all backends, so 0 means every backend passed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const QString &backend : StandinFixture::backends()) {
        TestFaults test(backend);
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "tst_faults.moc"
