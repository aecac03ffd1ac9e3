/*
 * Tests how passwords are stored, how a user signs in and how sessions are kept, by calling the
 * server's methods in process through a StandinFixture built for one database backend.
 * initTestCase adds an inactive user and installs keepLog, so every message the server logs while
 * the tests run is collected in logLines. Before each test, init empties sign_in_failures and
 * logLines, so no lock and no log line carries over from the test before. The fixture itself stays
 * the same for all tests of one backend, so users registered and sessions started by earlier tests
 * remain.
 */
#include "support/StandinFixture.h"

#include "methods/StandinMethods.h"
#include "records/RecordJson.h"
#include "server/ServerMethodCatalogue.h"
#include "storage/Backup.h"
#include "storage/PasswordHash.h"
#include "storage/Schema.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The refusal expected for a wrong password, another user's name or password, and an inactive user
// with the wrong password; rows compare it by equality, so any change to the server's wording must
// be made here too.
const QString wrongPassword = u"Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"_s;
// Lock refusals end in a clock time that changes from run to run, so tests match this anchored
// pattern rather than compare the text; the time must be two digits, a colon and two digits.
const QRegularExpression lockedText(u"^Çok sayıda hatalı giriş denemesi yapıldı; giriş geçici olarak kilitlendi\\. "
                                    "Kilidin kalkacağı saat: \\d\\d:\\d\\d$"_s);
// In milliseconds, the unit of SessionStore::nowMs and of every time passed to SessionStore here;
// for example, 5 * minute is 300000.
constexpr qint64 minute = 60 * 1000;
constexpr qint64 hour = 60 * minute;

// What the server logs while a test runs, to show that no password or hash is among it.
QMutex logMutex;
// Read and cleared by the tests and appended to by keepLog, always while holding logMutex.
QStringList logLines;
// The handler that was active before keepLog; keepLog passes each message on to it, and
// cleanupTestCase installs it again.
QtMessageHandler previousHandler = nullptr;

// The line is added to logLines under the lock, and the lock is released before passing the
// message on, so the previous handler never runs while logMutex is held.
void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&logMutex);
        logLines.append(text);
    }
    previousHandler(type, context, text);
}

// After signIn, record is set only when the call returned, and refusal is set only when it threw a
// MethodError; token stays empty unless the server opened a session.
struct SignInAnswer
{
    std::optional<TSonucBilgisi> record;
    QString token;
    QString refusal; // the server's text when it refused
};

} // namespace

// Passwords kept as hashes, the sign-in on the server, its sessions and its limits, on every
// available database.
class TestStandinSignIn : public QObject
{
    Q_OBJECT

public:
    // main builds one instance for each backend, and initTestCase uses the stored name to build
    // the fixture.
    explicit TestStandinSignIn(QString backend) : m_backend(std::move(backend)) {}

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<StandinFixture>(m_backend);
        // Inserted directly with active set to 0, so the signIn rows have a computer and user that
        // the server knows but has not enabled.
        m_fixture->exec(u"INSERT INTO users (machine_id, name, password, active, customer_type, client_version, "
                        "account_id) VALUES ('TEST-MACHINE-PASIF', 'PASIFUSER', 'PASIF9', 0, 3, 5, 50)"_s);
        // Installed after the fixture is built, so lines logged while setting up the database are
        // not collected.
        previousHandler = qInstallMessageHandler(keepLog);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(previousHandler);
        m_fixture.reset();
    }
    void init()
    {
        // Without this, failures recorded by one test, such as the five wrong passwords in
        // lockedSignInSaysUntilWhen, could lock a user in the next test and change its refusals.
        m_fixture->exec(u"DELETE FROM sign_in_failures"_s);
        QMutexLocker lock(&logMutex);
        logLines.clear();
    }

    void passwordsAreKeptAsHashes();
    void migrationHashesPlainPasswords();
    void signIn_data();
    void signIn();
    void failuresLockUserAndAddress_data();
    void failuresLockUserAndAddress();
    void lockedSignInSaysUntilWhen();
    void callsWithWrongPasswordsMeetTheLimit();
    void sessionsExpireAndEnd();
    void buyukGetirPassword_data();
    void buyukGetirPassword();
    void accountDetailsCarryNoPassword();

private:
    // The address becomes the caller's peer in the CallContext, which is how the server attributes
    // each failure to an address.
    SignInAnswer signIn(const QString &machine, const QString &name, const QString &password,
                        const QString &address = u"127.0.0.1"_s) const;
    QVariant scalar(const QString &sql, const QVariant &value = {}) const;
    int userId(const QString &machine) const { return m_fixture->storage().users().byMachine(machine)->id; }

    QString m_backend;
    std::unique_ptr<StandinFixture> m_fixture;
};

SignInAnswer TestStandinSignIn::signIn(const QString &machine, const QString &name, const QString &password,
                                       const QString &address) const
{
    SignInAnswer answer;
    try {
        // OturumAc takes five arguments. The token comes back as the text of the fourth value, and
        // the JSON record as the bytes of the fifth.
        const QList<RpcValue> values =
            m_fixture->call(u"OturumAc"_s,
                            {RpcValue::fromText(machine), RpcValue::fromText(name), RpcValue::fromText(password),
                             RpcValue::null(), RpcValue::null()},
                            CallContext{QHostAddress(address)});
        answer.token = values.at(3).text;
        QString error;
        std::unique_ptr<TSonucBilgisi> record = RecordJson::unmarshal<TSonucBilgisi>(values.at(4).bytes, &error);
        // A reply whose record cannot be read ends the whole run, since none of the later checks
        // would mean anything.
        if (!record)
            qFatal("OturumAc: %s", qPrintable(error));
        answer.record = *record;
    } catch (const MethodError &refused) {
        answer.refusal = refused.message();
    }
    return answer;
}

QVariant TestStandinSignIn::scalar(const QString &sql, const QVariant &value) const
{
    Sql query(m_fixture->storage().database().connection(), sql);
    // A default QVariant means the SQL has no placeholder, so nothing is bound.
    if (value.isValid())
        query.bind(value);
    return Sql::scalar(query);
}

// A password goes in as an Argon2id hash that verifies it and nothing else; neither the database
// nor a backup of it holds the password itself.
void TestStandinSignIn::passwordsAreKeptAsHashes()
{
    const QString password = u"ZİRVE-PAROLA-7731"_s;
    const QString hash = PasswordHash::make(password);
    QVERIFY(hash.startsWith(u"$argon2id$"_s));
    QVERIFY(PasswordHash::verify(hash, password));
    QVERIFY(hash != PasswordHash::make(password)); // a new salt each time
    // Each of these differs from the password by one character, by letter case, by being empty or
    // by a trailing blank; none of them may verify.
    for (const QString &other : {u"ZİRVE-PAROLA-7732"_s, u"zirve-parola-7731"_s, QString(), QString(password + u' ')})
        QVERIFY2(!PasswordHash::verify(hash, other), qPrintable(other));
    QVERIFY(!PasswordHash::verify(password, password)); // a stored plain text is no hash

    NewUser user;
    user.machineId = u"HASH-MACHINE"_s;
    user.name = u"HASHUSER"_s;
    user.password = password;
    user.accountCode = u"120.09.050"_s;
    // registerUser is given no keepLegacyPassword setting here, and the two checks below expect
    // that no plain copy is stored for this user.
    const int id = m_fixture->storage().users().registerUser(user);
    const QString stored = scalar(u"SELECT password FROM users WHERE id = ?"_s, id).toString();
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(stored, password));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM legacy_passwords WHERE user_id = ?"_s, id).toInt(), 0);
    QVERIFY(!m_fixture->storage().users().legacyPassword(id).has_value());

    if (m_fixture->isPostgres())
        return; // pg_dump's backup is compressed: its bytes say nothing
    QTemporaryDir dir;
    const QString backup = dir.filePath(u"yedek.sqlite"_s);
    Backup::write(m_fixture->storage().database().url(), backup, false);
    QFile copy(backup);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const QByteArray copied = copy.readAll();
    // Finding the hash in the copy shows that the file holds the row, so the next check, that the
    // password is absent, means something.
    QVERIFY(copied.contains(stored.toLatin1()));
    QVERIFY(!copied.contains(password.toUtf8()));
    const QString live = m_fixture->storage().database().url().path;
    // The live database file and its write-ahead log are checked too; a file that cannot be
    // opened, for example when there is no -wal file, is skipped.
    for (const QString &file : {live, QString(live + u"-wal"_s)}) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QVERIFY2(!f.readAll().contains(password.toUtf8()), qPrintable(file));
    }
}

// A database of the schema before hashes, its passwords in plain text: the migration turns each
// into its hash in place and keeps the plain text only for the legacy login, which a server run
// without it drops.
void TestStandinSignIn::migrationHashesPlainPasswords()
{
    // The schema version that brought the hashes; the versions after it run again over their result.
    constexpr int hashesVersion = 15;
    Database &database = m_fixture->storage().database();
    const QSqlDatabase db = database.connection();
    {
        // The rewind runs in one transaction, so the database is changed only if every step
        // succeeds: it drops the tables the hash version added, writes plain passwords back and
        // removes schema_version rows from 15 upward.
        Transaction transaction(database);
        for (const QString &table : {u"legacy_passwords"_s, u"sign_in_failures"_s, u"sessions"_s})
            Sql::run(transaction.db(), u"DROP TABLE "_s + table);
        Sql plain(transaction.db(), u"UPDATE users SET password = ? WHERE machine_id = ?"_s);
        plain.bind(u"GIZLI"_s).bind(StandinFixture::customerMachine).exec();
        plain.bind(u"PERSONEL"_s).bind(StandinFixture::staffMachine).exec();
        Sql back(transaction.db(), u"DELETE FROM schema_version WHERE version >= ?"_s);
        back.bind(hashesVersion).exec();
        transaction.commit();
    }
    // Deleting the version rows makes migrate run version 15 and every later version again over
    // the plain passwords. The expected result, 14, is the same on the second run below.
    QCOMPARE(Schema::migrate(database), hashesVersion - 1);

    // The query covers every row in users, including the users added by earlier tests, not just
    // the two rewound ones.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM users WHERE password NOT LIKE '$argon2id$%'"_s).toInt(), 0);
    const struct
    {
        QString machine;
        QString password;
    } users[] = {{StandinFixture::customerMachine, u"GIZLI"_s}, {StandinFixture::staffMachine, u"PERSONEL"_s}};
    for (const auto &u : users) {
        const std::optional<SessionUser> user = m_fixture->storage().users().byMachine(u.machine);
        QVERIFY(PasswordHash::verify(user->passwordHash, u.password));
        // The migration keeps the plain text for each rewound user, and the comparison uses an
        // empty string when no legacy copy exists.
        QCOMPARE(m_fixture->storage().users().legacyPassword(user->id).value_or(QString()), u.password);
        // The sign-in works on the migrated database.
        QVERIFY(!signIn(u.machine, user->name, u.password).token.isEmpty());
    }
    // At least the two rewound users had legacy copies, so at least 2 rows are dropped.
    QVERIFY(m_fixture->storage().users().dropLegacyPasswords() >= 2);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM legacy_passwords"_s).toInt(), 0);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM users WHERE password IN ('GIZLI', 'PERSONEL')"_s).toInt(), 0);
    // Run again over its own result, it changes nothing.
    const QString before =
        scalar(u"SELECT password FROM users WHERE machine_id = ?"_s, StandinFixture::customerMachine).toString();
    // Only the version rows are rewound this time, and the passwords stay hashed, so an unchanged
    // value shows that migrate leaves a value that is already a hash as it is.
    Sql back(db, u"DELETE FROM schema_version WHERE version >= ?"_s);
    back.bind(hashesVersion).exec();
    QCOMPARE(Schema::migrate(database), hashesVersion - 1);
    QCOMPARE(scalar(u"SELECT password FROM users WHERE machine_id = ?"_s, StandinFixture::customerMachine).toString(),
             before);
}

void TestStandinSignIn::signIn_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refusal"); // empty: answered with a record
    QTest::addColumn<bool>("registered"); // the record's Varmi
    QTest::addColumn<bool>("session");    // a token came

    const QString customer = StandinFixture::customerMachine;
    // In each row, refusal empty means a record came back, registered is the record's Varmi, and
    // session means a token came back.
    QTest::newRow("right name and password") << customer << u"TESTUSER"_s << u"GIZLI"_s << QString() << true << true;
    // The staff name is given in lower case, and the next row adds a trailing blank; both are
    // still let in.
    QTest::newRow("name as the box writes it")
        << StandinFixture::staffMachine << u"teststaff"_s << u"PERSONEL"_s << QString() << true << true;
    QTest::newRow("name with a trailing blank")
        << customer << u"TESTUSER "_s << u"GIZLI"_s << QString() << true << true;
    QTest::newRow("wrong password") << customer << u"TESTUSER"_s << u"GIZLI2"_s << wrongPassword << false << false;
    QTest::newRow("password in other letters")
        << customer << u"TESTUSER"_s << u"gizli"_s << wrongPassword << false << false;
    QTest::newRow("empty password") << customer << u"TESTUSER"_s << QString() << wrongPassword << false << false;
    QTest::newRow("another user's name") << customer << u"TESTSTAFF"_s << u"GIZLI"_s << wrongPassword << false << false;
    QTest::newRow("another user's password")
        << customer << u"TESTUSER"_s << u"PERSONEL"_s << wrongPassword << false << false;
    // An unknown computer is neither refused nor counted as a failure. It gets a record whose
    // Varmi is false, and no session.
    QTest::newRow("unknown computer") << u"NO-SUCH-COMPUTER"_s << u"TESTUSER"_s << u"GIZLI"_s << QString() << false
                                      << false;
    // The right password of an inactive user is answered with its record, Varmi true and AKTIF 0,
    // but no session is opened.
    QTest::newRow("inactive user, right password")
        << u"TEST-MACHINE-PASIF"_s << u"PASIFUSER"_s << u"PASIF9"_s << QString() << true << false;
    QTest::newRow("inactive user, wrong password")
        << u"TEST-MACHINE-PASIF"_s << u"PASIFUSER"_s << u"PASIF8"_s << wrongPassword << false << false;
}

void TestStandinSignIn::signIn()
{
    QFETCH(QString, machine);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, refusal);
    QFETCH(bool, registered);
    QFETCH(bool, session);
    // Sessions from earlier rows and tests stay in the table, so only the change in the count is
    // checked.
    const qint64 sessionsBefore = scalar(u"SELECT COUNT(*) FROM sessions"_s).toLongLong();
    const SignInAnswer answer = signIn(machine, name, password);

    QCOMPARE(answer.refusal, refusal);
    QCOMPARE(answer.record.has_value(), refusal.isEmpty());
    // Because init emptied the table, each refused row must leave exactly one failure row, and
    // each answered row none.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM sign_in_failures"_s).toInt(), refusal.isEmpty() ? 0 : 1);
    if (answer.record) {
        QCOMPARE(answer.record->Varmi(), registered);
        // Whatever the user typed, the returned record never carries a password.
        QVERIFY(answer.record->SIFRE().isEmpty());
        QCOMPARE(answer.record->BILGISAYARID(), machine);
        if (registered)
            QCOMPARE(answer.record->AKTIF(), session ? 1 : 0);
    }
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM sessions"_s).toLongLong(), sessionsBefore + (session ? 1 : 0));
    if (session) {
        // The token is 64 lowercase hexadecimal characters.
        QVERIFY(QRegularExpression(u"^[0-9a-f]{64}$"_s).match(answer.token).hasMatch());
        // Only the token's digest is kept.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM sessions WHERE token_hash = ?"_s, answer.token).toInt(), 0);
        // Looking up the token's digest must find a session that belongs to the user of that
        // computer.
        QCOMPARE(
            scalar(u"SELECT user_id FROM sessions WHERE token_hash = ?"_s, PasswordHash::digest(answer.token)).toInt(),
            userId(machine));
    } else {
        QVERIFY(answer.token.isEmpty());
    }
    // Nothing the server logged shows a password or a hash.
    QMutexLocker lock(&logMutex);
    for (const QString &line : std::as_const(logLines)) {
        // Rows with an empty password are skipped here, because every line contains the empty
        // string.
        QVERIFY2(password.isEmpty() || !line.contains(password), qPrintable(line));
        QVERIFY2(!line.contains(u"$argon2"_s), qPrintable(line));
    }
}

// The limits by the database's clock of failures: five of a user or twenty of an address within a
// quarter of an hour lock until the last of them is a quarter of an hour old.
void TestStandinSignIn::failuresLockUserAndAddress_data()
{
    QTest::addColumn<QList<qint64>>("userFailures");    // minutes before now
    QTest::addColumn<QList<qint64>>("addressFailures"); // minutes before now, each of another user
    QTest::addColumn<qint64>("lockedMinutes");          // -1: not locked; else how long still

    // Each row's addressFailures are recorded with no user, so the user limit and the address
    // limit are tested apart.
    QTest::newRow("four failures") << QList<qint64>{1, 2, 3, 4} << QList<qint64>{} << qint64(-1);
    // Five failures, the newest 1 minute old, lock until that one is 15 minutes old: 15 - 1 = 14
    // minutes from now.
    QTest::newRow("five failures") << QList<qint64>{1, 2, 3, 4, 5} << QList<qint64>{} << qint64(14);
    // The failure at 16 minutes is outside the 15-minute window, so only four count.
    QTest::newRow("five, the oldest out of the window")
        << QList<qint64>{1, 2, 3, 4, 16} << QList<qint64>{} << qint64(-1);
    // The newest failure is exactly 15 minutes old, so the lock would end now, and a lock that
    // ends at now is no lock.
    QTest::newRow("five, the newest a quarter of an hour ago")
        << QList<qint64>{15, 16, 17, 18, 19} << QList<qint64>{} << qint64(-1);
    // The newest failure is 10 minutes old, so 15 - 10 = 5 minutes remain.
    QTest::newRow("five, the newest ten minutes ago")
        << QList<qint64>{10, 11, 12, 13, 14} << QList<qint64>{} << qint64(5);
    QList<qint64> twenty;
    // m % 10 gives the ages 1 to 9, 0, 1 to 9 and 0 again. The newest age is 0, so twenty failures
    // lock for the full 15 minutes.
    for (qint64 m = 1; m <= 20; m += 1)
        twenty.append(m % 10);
    QTest::newRow("twenty of one address") << QList<qint64>{} << twenty << qint64(15);
    // mid(1) drops the first entry, leaving nineteen, one below the address limit.
    QTest::newRow("nineteen of one address") << QList<qint64>{} << twenty.mid(1) << qint64(-1);
}

void TestStandinSignIn::failuresLockUserAndAddress()
{
    QFETCH(QList<qint64>, userFailures);
    QFETCH(QList<qint64>, addressFailures);
    QFETCH(qint64, lockedMinutes);
    SessionStore &sessions = m_fixture->storage().sessions();
    const qint64 now = SessionStore::nowMs();
    const int user = userId(StandinFixture::customerMachine);
    const QString address = u"203.0.113.9"_s;
    for (qint64 m : userFailures)
        sessions.failed(user, u"198.51.100.%1"_s.arg(m), now - m * minute);
    for (qint64 m : addressFailures)
        sessions.failed(std::nullopt, address, now - m * minute);
    // It returns the time the lock ends, or nothing when the user and address are not locked at
    // that moment.
    const std::optional<qint64> until = sessions.lockedUntil(user, address, now);
    if (lockedMinutes < 0) {
        QVERIFY(!until.has_value());
        return;
    }
    QVERIFY(until.has_value());
    QCOMPARE(*until, now + lockedMinutes * minute);
    // Until then, and not a moment longer; another user from another address is not held up.
    QCOMPARE(sessions.lockedUntil(user, address, *until - 1).value_or(0), *until);
    QVERIFY(!sessions.lockedUntil(user, address, *until).has_value());
    QVERIFY(!sessions.lockedUntil(userId(StandinFixture::staffMachine), u"192.0.2.77"_s, now).has_value());
}

// The fifth wrong password answers with the lock and when it ends; the right one is refused the
// same way meanwhile; an administrator registering the user again lifts the lock.
void TestStandinSignIn::lockedSignInSaysUntilWhen()
{
    const QString machine = StandinFixture::typeFourMachine;
    // Four wrong passwords, each from a different address, get the plain wrong-password refusal,
    // and no address reaches its limit.
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(signIn(machine, u"TESTUSTA"_s, u"YANLIS%1"_s.arg(i), u"192.0.2.%1"_s.arg(i)).refusal, wrongPassword);
    // The fifth failure is answered with the lock text instead of the wrong-password text.
    const QString locked = signIn(machine, u"TESTUSTA"_s, u"YANLIS5"_s, u"192.0.2.5"_s).refusal;
    QVERIFY2(lockedText.match(locked).hasMatch(), qPrintable(locked));
    // The right password, from yet another address, gets exactly the same refusal while the lock
    // lasts.
    QCOMPARE(signIn(machine, u"TESTUSTA"_s, u"USTA"_s, u"192.0.2.6"_s).refusal, locked);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM sign_in_failures"_s).toInt(), 5); // refusals while locked do not count

    NewUser again;
    again.machineId = machine;
    again.name = u"TESTUSTA"_s;
    again.password = u"USTA"_s;
    again.customerType = 4;
    again.accountCode = u"120.09.050"_s;
    // Registering the same computer and user again lifts the lock, and the sign-in right after it
    // opens a session.
    m_fixture->storage().users().registerUser(again);
    QVERIFY(!signIn(machine, u"TESTUSTA"_s, u"USTA"_s).token.isEmpty());
}

// A record carrying a password the server has not seen before is a guess like a sign-in and counts;
// a client repeating the same stale password counts once; a user locked by guesses is refused a new
// password too, while a client holding the right one goes on working.
void TestStandinSignIn::callsWithWrongPasswordsMeetTheLimit()
{
    // An old client, let in without a token: its record's password decides.
    MethodRegistry legacy;
    // The final true turns on the legacy mode, in which a call with no token is judged by the
    // password in its record.
    registerAllMethods(legacy, m_fixture->storage(), {}, true);
    const ServerMethodInfo *info = ServerMethodCatalogue::instance().find(u"StokAraGetir"_s);
    // Each search signs in afresh, puts the given password into the record and calls StokAraGetir.
    // It returns the refusal text, or an empty string when the call was answered.
    const auto search = [&](const QString &password) {
        TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
        session.setSIFRE(password);
        try {
            (*legacy.find(*info))(
                MethodArgs(*info, {RpcValue::fromText(u"AMPUL"_s), StandinFixture::record(session), RpcValue::null()}),
                CallContext{QHostAddress(QHostAddress::LocalHost)});
        } catch (const MethodError &refused) {
            return refused.message();
        }
        return QString();
    };
    QCOMPARE(search(u"GIZLI"_s), QString());
    const QString invalid = u"Oturum bilgisi geçersiz; lütfen yeniden giriş yapınız."_s;
    // The same stale password three times is refused each time, yet it leaves only one failure
    // row.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(search(u"ESKI-SIFRE"_s), invalid);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM sign_in_failures"_s).toInt(), 1);
    // Four new guesses after the one stale password make five recorded failures, so the next new
    // guess below is met with the lock.
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(search(u"TAHMIN%1"_s.arg(i)), invalid);
    const QString locked = search(u"TAHMIN5"_s);
    QVERIFY2(lockedText.match(locked).hasMatch(), qPrintable(locked));
    // The right password is still answered while the user is locked against guesses.
    QCOMPARE(search(u"GIZLI"_s), QString());
}

void TestStandinSignIn::sessionsExpireAndEnd()
{
    SessionStore &sessions = m_fixture->storage().sessions();
    // The user a call with the token would run as; 0 for none.
    const auto callerOf = [this](const QString &token, qint64 now = SessionStore::nowMs()) {
        const std::optional<SessionUser> signedIn = m_fixture->storage().signedInUser(token, now);
        return signedIn ? signedIn->id : 0;
    };
    const int user = userId(StandinFixture::customerMachine);
    const qint64 start = SessionStore::nowMs();
    const QString token = sessions.start(user, u"192.0.2.1"_s, start);
    QCOMPARE(token.size(), 64);
    // The session is used at 9 hours, 18 hours and 28 hours less 1 ms, gaps of 9, 9 and 10 hours
    // less 1 ms, and each use succeeds. At 38 hours less 1 ms the gap is exactly 10 hours, and the
    // token no longer signs anyone in.
    QCOMPARE(callerOf(token, start + 9 * hour), user);
    // Each use starts the working day again.
    QCOMPARE(callerOf(token, start + 18 * hour), user);
    QCOMPARE(callerOf(token, start + 28 * hour - 1), user);
    QCOMPARE(callerOf(token, start + 38 * hour - 1), 0);
    QCOMPARE(callerOf(u"0"_s.repeated(64), start), 0);

    // These sessions start at the current time, because no time is passed.
    const QString second = sessions.start(user, u"192.0.2.2"_s);
    const QString third = sessions.start(userId(StandinFixture::staffMachine), u"192.0.2.3"_s);
    QList<SignedInSession> live = sessions.list();
    QVERIFY(std::any_of(live.cbegin(), live.cend(), [](const SignedInSession &s) { return s.peer == u"192.0.2.2"_s; }));

    // The client's end, twice: the second finds nothing.
    const auto end = [this](const QString &t) {
        // OturumKapat reports in its last value whether a session was ended; zero means none was
        // found.
        return m_fixture->call(u"OturumKapat"_s, {RpcValue::fromText(t), RpcValue::null()}).last().number != 0;
    };
    QVERIFY(end(second));
    QVERIFY(!end(second));
    // An empty token ends nothing.
    QVERIFY(!end(QString()));
    QCOMPARE(callerOf(second), 0);
    // The administrator's end, by user and by number.
    QVERIFY(sessions.endForUser(u"TESTSTAFF"_s) >= 1);
    QCOMPARE(callerOf(third), 0);
    const QString fourth = sessions.start(user, u"192.0.2.4"_s);
    live = sessions.list();
    // The fourth session is found by its peer address to get its id, which endById takes; exactly
    // one row is ended.
    const auto it =
        std::find_if(live.cbegin(), live.cend(), [](const SignedInSession &s) { return s.peer == u"192.0.2.4"_s; });
    QVERIFY(it != live.cend());
    QCOMPARE(it->userName, u"TESTUSER"_s);
    QCOMPARE(sessions.endById(it->id), 1);
    QCOMPARE(callerOf(fourth), 0);
}

void TestStandinSignIn::buyukGetirPassword_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<bool>("keptForOldClients");
    QTest::addColumn<QString>("password");
    // Without the legacy login, no password is returned even though a plain copy was kept; with
    // it, the password is returned only when the copy exists.
    QTest::newRow("without the legacy login") << false << true << QString();
    QTest::newRow("legacy login, plain copy kept") << true << true << u"ESKI-ISTEMCI"_s;
    QTest::newRow("legacy login, no plain copy") << true << false << QString();
}

void TestStandinSignIn::buyukGetirPassword()
{
    QFETCH(bool, legacy);
    QFETCH(bool, keptForOldClients);
    QFETCH(QString, password);
    NewUser user;
    user.machineId = u"OLD-CLIENT"_s;
    user.name = u"ESKI"_s;
    user.password = u"ESKI-ISTEMCI"_s;
    user.accountCode = u"120.09.050"_s;
    // Decides whether a plain copy is stored beside the hash for old clients.
    user.keepLegacyPassword = keptForOldClients;
    m_fixture->storage().users().registerUser(user);

    MethodRegistry registry;
    // The last argument chooses whether the legacy login is on; every other setting is the same in
    // each row.
    registerAllMethods(registry, m_fixture->storage(), {}, legacy);
    const ServerMethodInfo *info = ServerMethodCatalogue::instance().find(u"BuyukGetir"_s);
    // BuyukGetir is called with only the computer id and no token, as an old client would call it.
    const QList<RpcValue> values =
        (*registry.find(*info))(MethodArgs(*info, {RpcValue::fromText(user.machineId), RpcValue::null()}),
                                CallContext{QHostAddress(QHostAddress::LocalHost)});
    QString error;
    const std::unique_ptr<TSonucBilgisi> record = RecordJson::unmarshal<TSonucBilgisi>(values.last().bytes, &error);
    QVERIFY2(record, qPrintable(error));
    QVERIFY(record->Varmi());
    QCOMPARE(record->ADI(), u"ESKI"_s);
    QCOMPARE(record->SIFRE(), password);

    // The old client's calls that follow carry the record with its password and no token: answered
    // in the legacy mode, refused with a text for the user without it.
    record->setSIFRE(user.password);
    const ServerMethodInfo *orders = ServerMethodCatalogue::instance().find(u"OncekiSiparisler"_s);
    QString refusal;
    try {
        (*registry.find(*orders))(MethodArgs(*orders, {RpcValue::int32(StandinFixture::account), RpcValue::null()}),
                                  CallContext{QHostAddress(QHostAddress::LocalHost)});
    } catch (const MethodError &e) {
        refusal = e.message();
    }
    // With the legacy mode on, the call goes through without a token; without it, the user is
    // asked to sign in.
    QCOMPARE(refusal, legacy
                          ? QString()
                          : u"Bu işlem için oturum açmanız gerekiyor; lütfen programı yeniden açıp giriş yapınız."_s);
}

void TestStandinSignIn::accountDetailsCarryNoPassword()
{
    // Both users' details are fetched by computer. The reply must not be empty and must hold
    // neither a hash marker nor either user's plain password.
    for (const QString &machine : {StandinFixture::customerMachine, StandinFixture::staffMachine}) {
        const QList<RpcValue> values = m_fixture->call(
            u"MobilCariBilgisiGetir"_s, {RpcValue::int32(0), RpcValue::fromText(machine), RpcValue::null()});
        QVERIFY(!values.last().bytes.isEmpty());
        QVERIFY(!values.last().bytes.contains("argon2"));
        QVERIFY2(!values.last().bytes.contains("GIZLI") && !values.last().bytes.contains("PERSONEL"),
                 values.last().bytes.constData());
    }
}

int main(int argc, char *argv[])
{
    // The whole suite runs once for each backend, and the sum of failures becomes the exit code,
    // so 0 means every backend passed.
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const QString &backend : StandinFixture::backends()) {
        TestStandinSignIn test(backend);
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "tst_standin_signin.moc"
