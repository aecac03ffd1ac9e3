/*
 * Tests the server program's backup and restore commands on each backend that
 * StandinFixture::backends() lists. backupWhileOrdering runs eight client threads that keep adding
 * to a basket and saving orders through a ServedProcess while a backup runs, and timestamps every
 * answered order with one shared QElapsedTimer. It then restores into an empty database, checks
 * the orders answered before the backup began, and logs in and orders on the restored copy.
 * refusals checks exit codes and messages for an existing backup file, a target holding data and
 * files that are not backups, and what --force changes. storedNotes reads the order notes back
 * through its own connection.
 */
#include "support/ProgramRun.h"
#include "support/ServedProcess.h"
#include "support/StandinFixture.h"

#include "server/ServerCall.h"
#include "storage/Database.h"
#include "storage/Sql.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Opens its own Database from the URL; an unparsable URL gives an empty list, so the callers'
// contains checks fail instead of crashing.
QStringList storedNotes(const QString &url)
{
    QString error;
    const std::optional<DatabaseUrl> parsed = DatabaseUrl::parse(url, &error);
    if (!parsed)
        return {};
    Database database(*parsed);
    Sql query(database.connection(), u"SELECT customer_note FROM orders WHERE customer_note LIKE 'yedek %'"_s);
    query.exec();
    QStringList notes;
    while (query.next())
        notes.append(query.value(0).toString());
    return notes;
}

} // namespace

// A backup taken while clients order holds every order answered before it began, and restores
// into a database that serves; restore never overwrites data unless told to.
class TestOpsBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failing initTestCase stops every case, so an unset ORVANE_SERVER yields one clear
        // message.
        QVERIFY2(!qEnvironmentVariableIsEmpty("ORVANE_SERVER"), "ORVANE_SERVER must name the orvane-server program");
    }
    void backupWhileOrdering_data();
    void backupWhileOrdering();
    void refusals_data();
    void refusals();
};

void TestOpsBackup::backupWhileOrdering_data()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : StandinFixture::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestOpsBackup::backupWhileOrdering()
{
    QFETCH(QString, backend);
    StandinFixture fixture(backend);
    QTemporaryDir folder;
    const QString backupFile = folder.filePath(u"orvane.backup"_s);
    // Held by pointer so the server can be stopped with reset() before the restore while the
    // fixture lives on; port 0 means it did not start.
    std::unique_ptr<ServedProcess> server = std::make_unique<ServedProcess>(fixture.databaseUrl());
    QVERIFY2(server->port() != 0, qPrintable(server->log()));

    // Every order a client was told is stored, with the moment the answer came.
    QMutex mutex;
    // Guarded by mutex, since all client threads append to it.
    QList<std::pair<QString, qint64>> answered;
    QElapsedTimer clock;
    clock.start();
    std::atomic_bool stop{false};
    std::atomic_int failures{0};
    constexpr int clients = 8;
    QList<QThread *> threads;
    for (int c = 0; c < clients; ++c) {
        threads.append(QThread::create([&, c] {
            try {
                std::unique_ptr<ServerConnection> connection = server->connect();
                TServerMethods1Client proxy(connection.get());
                const TSonucBilgisi session = StandinFixture::login(proxy, StandinFixture::customerMachine);
                // c and i make every note unique, for example "yedek 3-17", and i % 3 cycles the
                // product code through 900001 to 900003.
                for (int i = 0; !stop; ++i) {
                    const QString note = u"yedek %1-%2"_s.arg(c).arg(i);
                    proxy.SepetEkle2(ServerCall::kopya(session), session.CARINO(), 900001 + i % 3, u"KOD"_s, u"AD"_s, 1,
                                     20, 1, 0, session.Sirano(), 0, 0, 0, 0);
                    // Only orders whose save returned true are recorded, so a refused order is
                    // never expected in the backup.
                    if (proxy.SiparisKaydet(ServerCall::kopya(session), session.CARINO(), 2, 1, note, session.Sirano(),
                                            1)) {
                        QMutexLocker lock(&mutex);
                        answered.append({note, clock.nsecsElapsed()});
                    }
                }
            } catch (...) {
                // Any exception in a client counts as a failure and is checked after all threads
                // have stopped.
                ++failures;
            }
        }));
        threads.last()->start();
    }
    // Counts answers timed at or after since, read under the lock while the threads still append.
    const auto answeredSince = [&](qint64 since) {
        QMutexLocker lock(&mutex);
        return std::count_if(answered.cbegin(), answered.cend(), [since](const auto &a) { return a.second >= since; });
    };
    // The backup begins once as many orders as there are clients have been answered, and the
    // clients stop once one more has been answered since it began. A wait that runs out is reported
    // once the clients have stopped.
    const bool orderedBefore = QTest::qWaitFor([&] { return answeredSince(0) >= clients; }, 60000);
    // Taken just before the backup command, so any order answered earlier must be in the backup.
    const qint64 backupStarted = clock.nsecsElapsed();
    const ProgramRun backup =
        ProgramRun::server({u"backup"_s, u"--db"_s, fixture.databaseUrl(), u"--out"_s, backupFile});
    const bool orderedSince = QTest::qWaitFor([&] { return answeredSince(backupStarted) > 0; }, 60000);
    stop = true;
    for (QThread *thread : std::as_const(threads)) {
        QVERIFY(thread->wait(60000));
        delete thread;
    }
    QVERIFY2(orderedBefore, "the clients ordered before the backup");
    QVERIFY2(orderedSince, "the clients went on ordering while the backup ran");
    QCOMPARE(backup.exitCode, 0);
    QCOMPARE(failures.load(), 0);
    // The server is stopped before restoring.
    server.reset();

    QStringList before;
    qint64 after = 0;
    // Splits the answers at backupStarted: an answer at 5 ns with backupStarted at 10 ns goes to
    // before, and one at 10 ns counts as after.
    for (const auto &[note, at] : std::as_const(answered)) {
        if (at < backupStarted)
            before.append(note);
        else
            ++after;
    }
    QVERIFY2(before.size() >= clients, "the clients ordered before the backup");
    QVERIFY2(after > 0, "the clients went on ordering while the backup ran");

    // A fresh, empty database, because restore refuses one that holds data unless --force is
    // given.
    const QString restoredUrl = fixture.emptyDatabase();
    const ProgramRun restored = ProgramRun::server({u"restore"_s, u"--db"_s, restoredUrl, u"--in"_s, backupFile});
    QVERIFY2(restored.exitCode == 0, qPrintable(restored.output));
    const QStringList notes = storedNotes(restoredUrl);
    for (const QString &note : std::as_const(before))
        QVERIFY2(notes.contains(note), qPrintable(note + u" answered before the backup is missing"_s));

    // The restored copy must also serve: a login succeeds, SepetEkle2 returns 1 for product
    // 900003, and SiparisKaydet saves the order.
    ServedProcess restoredServer(restoredUrl);
    QVERIFY2(restoredServer.port() != 0, qPrintable(restoredServer.log()));
    std::unique_ptr<ServerConnection> connection = restoredServer.connect();
    TServerMethods1Client proxy(connection.get());
    const TSonucBilgisi session = StandinFixture::login(proxy, StandinFixture::customerMachine);
    QVERIFY(session.Varmi());
    QCOMPARE(proxy.SepetEkle2(ServerCall::kopya(session), session.CARINO(), 900003, u"KOD"_s, u"AD"_s, 1, 20, 1, 0,
                              session.Sirano(), 0, 0, 0, 0),
             1);
    QVERIFY(proxy.SiparisKaydet(ServerCall::kopya(session), session.CARINO(), 2, 1, u"yedek sonrası"_s,
                                session.Sirano(), 1));
}

void TestOpsBackup::refusals_data()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : StandinFixture::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestOpsBackup::refusals()
{
    QFETCH(QString, backend);
    StandinFixture fixture(backend);
    QTemporaryDir folder;
    const QString backupFile = folder.filePath(u"orvane.backup"_s);
    // The first backup must succeed so that the file exists for the refusal below.
    QCOMPARE(ProgramRun::server({u"backup"_s, u"--db"_s, fixture.databaseUrl(), u"--out"_s, backupFile}).exitCode, 0);

    // An existing backup is not overwritten unless asked.
    const ProgramRun again =
        ProgramRun::server({u"backup"_s, u"--db"_s, fixture.databaseUrl(), u"--out"_s, backupFile});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.output.contains(u"exists already; give --force"_s), qPrintable(again.output));
    QCOMPARE(ProgramRun::server({u"backup"_s, u"--db"_s, fixture.databaseUrl(), u"--out"_s, backupFile, u"--force"_s})
                 .exitCode,
             0);

    // A database that holds data is not replaced unless asked, and keeps its data.
    const QString marker = u"yedek korunur"_s;
    // Marks otherAccount so the refused restore can be shown to leave the data as it was.
    fixture.exec(u"UPDATE accounts SET name = '%1' WHERE id = %2"_s.arg(marker).arg(StandinFixture::otherAccount));
    const ProgramRun refused =
        ProgramRun::server({u"restore"_s, u"--db"_s, fixture.databaseUrl(), u"--in"_s, backupFile});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.output.contains(u"holds data already; give --force"_s), qPrintable(refused.output));
    {
        Sql name(fixture.storage().database().connection(), u"SELECT name FROM accounts WHERE id = ?"_s);
        name.bind(StandinFixture::otherAccount);
        QCOMPARE(Sql::scalar(name).toString(), marker);
    }

    // Files that are not backups are refused before anything is touched.
    const QString target = fixture.emptyDatabase();
    const QList<std::pair<QByteArray, QString>> broken = {
        {QByteArray(), u"is not a backup of this server"_s},
        {QByteArray("'; DROP TABLE orders; --"), u"is not a backup of this server"_s},
        {QByteArray("SQLite format 3") + QByteArray(1, '\0') + QByteArray(4000, 'x'), u"cannot be restored"_s},
    };
    for (const auto &[bytes, why] : broken) {
        // One path is reused for every broken input; Truncate keeps a shorter input from leaving
        // bytes of the one before.
        const QString file = folder.filePath(u"broken.backup"_s);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        const ProgramRun run = ProgramRun::server({u"restore"_s, u"--db"_s, target, u"--in"_s, file});
        QCOMPARE(run.exitCode, 1);
        // On Postgres a file that starts with the SQLite header only has to fail; its message is
        // not checked.
        if (!fixture.isPostgres() || !bytes.startsWith("SQLite"))
            QVERIFY2(run.output.contains(why), qPrintable(run.output));
    }

    // With --force the backup replaces what is there.
    const ProgramRun forced =
        ProgramRun::server({u"restore"_s, u"--db"_s, fixture.databaseUrl(), u"--in"_s, backupFile, u"--force"_s});
    QVERIFY2(forced.exitCode == 0, qPrintable(forced.output));
    QString error;
    // A new connection reads the account after the forced restore, which must show the backup's
    // name instead of the marker.
    Database restored(*DatabaseUrl::parse(fixture.databaseUrl(), &error));
    Sql name(restored.connection(), u"SELECT name FROM accounts WHERE id = ?"_s);
    name.bind(StandinFixture::otherAccount);
    QCOMPARE(Sql::scalar(name).toString(), u"BAŞKA CARİ"_s);
}

QTEST_GUILESS_MAIN(TestOpsBackup)
#include "tst_ops_backup.moc"
