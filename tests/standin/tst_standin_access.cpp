// Who may call what: every implemented method that needs a sign-in, called by each kind of caller
// on the things of one dealer's account, on every available database.
#include "support/StandinFixture.h"

#include "listener/MethodRegistry.h"
#include "methods/AccessRules.h"
#include "methods/StandinMethods.h"
#include "platform/rpc/RpcError.h"
#include "server/ServerMethodCatalogue.h"
#include "storage/Sql.h"
#include "storage/StatementStore.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One hour in milliseconds, used to move a session's last use 11 hours into the past.
constexpr qint64 hour = 60LL * 60 * 1000;

// The exact refusal texts of the server. methodByCaller compares them verbatim, so a change in the
// server's wording must be made here too.
const QString notSignedIn = u"Bu işlem için oturum açmanız gerekiyor; lütfen programı yeniden açıp giriş yapınız."_s;
const QString sessionOver = u"Oturumunuz sona erdi; lütfen programı yeniden açıp giriş yapınız."_s;
const QString inactive = u"Kullanıcı hesabı aktif değil."_s;
const QString staffOnly = u"Bu işlem yalnızca dağıtıcının yetkili kullanıcılarına açıktır."_s;

// The callers of the table: how each is expected to fare.
enum class Fate {
    Answered,    // no refusal for who he is (the method may still say no for its own reasons)
    OutOfReach,  // refused where an argument names the dealer's things
    NotSignedIn, // refused everywhere: no token
    SessionOver, // refused everywhere: the token expired
    Inactive,    // refused everywhere: the user was made inactive
    NotStaff,    // like OutOfReach, and refused the staff's methods
};

// One caller row of the table: name labels the data row, and fate is the outcome expected when
// nothing about the method changes it.
struct CallerCase
{
    const char *name;
    QString machine; // whose session record the calls send
    Fate fate;
};

// Everything the sign-in refusals say, so that a refusal for other reasons is told apart.
bool accessRefusal(const QString &text)
{
    // Besides the four fixed texts, any text ending in "; işlem yapılmadı." counts. The
    // per-account refusals end that way, as the checks in theTokenDecidesNotTheRecord show.
    return text == notSignedIn || text == sessionOver || text == inactive || text == staffOnly ||
           text.endsWith(u"; işlem yapılmadı."_s);
}

} // namespace

class TestStandinAccess : public QObject
{
    Q_OBJECT

public:
    explicit TestStandinAccess(QString backend) : m_backend(std::move(backend)) {}

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<StandinFixture>(m_backend);
        StandinFixture &f = *m_fixture;
        f.setSignsIn(false);
        // Dealer B has account 51; representative 1 looks after account 50, representative 2 after
        // others; a representative without a number has only his own account.
        f.exec(u"UPDATE accounts SET representative_id = 1 WHERE id = 50"_s);
        f.exec(u"UPDATE accounts SET representative_id = 2 WHERE id = 51"_s);
        f.exec(u"UPDATE accounts SET representative_id = NULL WHERE id = 52"_s);
        // M-EXPIRED and M-INACTIVE start as active users on account 50. They become expired and
        // inactive only after their tokens are taken further down.
        f.exec(u"INSERT INTO users (machine_id, name, password, active, customer_type, client_version, "
               "representative_id, account_id) VALUES "
               "('M-DEALER-B', 'BAYIB', 'B1', 1, 3, 5, NULL, 51), "
               "('M-REP-A', 'TEMSILA', 'T1', 1, 2, 5, 1, 1), "
               "('M-REP-OTHER', 'TEMSILB', 'T2', 1, 2, 5, 2, 1), "
               "('M-REP-NONE', 'TEMSILC', 'T3', 1, 2, 5, NULL, 52), "
               "('M-EXPIRED', 'ESKI', 'E1', 1, 3, 5, NULL, 50), "
               "('M-INACTIVE', 'PASIF', 'P1', 1, 3, 5, NULL, 50)"_s);

        // The dealer's things: a basket line, an order with its line, an invoice, a collection and a
        // card payment.
        m_dealer = f.login(StandinFixture::customerMachine);
        // Every setup call that needs a signed-in dealer goes through this context, which carries
        // dealer A's token.
        m_asDealer = CallContext{QHostAddress(QHostAddress::LocalHost), f.signIn(StandinFixture::customerMachine)};
        addToBasket(900001);
        // An order is stored first, so account 50 has an order with a line. The add after it
        // leaves a basket line whose id is read below.
        f.call(u"SiparisKaydet"_s,
               {StandinFixture::record(m_dealer), RpcValue::int32(StandinFixture::account), RpcValue::int32(2),
                RpcValue::int32(1), RpcValue::fromText(u"erişim"_s), RpcValue::int32(m_dealer.Sirano()),
                RpcValue::int32(1), RpcValue::null()},
               m_asDealer);
        addToBasket(900003);
        m_ids[Named::Account] = StandinFixture::account;
        m_ids[Named::Session] = StandinFixture::account;
        // MAX(id) picks the newest row of account 50 of each kind, which is the row just created
        // by this setup.
        m_ids[Named::Order] = scalar(u"SELECT MAX(id) FROM orders WHERE account_id = 50"_s);
        m_ids[Named::OrderLine] = scalar(u"SELECT MAX(l.id) FROM order_lines l JOIN orders o ON o.id = l.order_id "
                                         "WHERE o.account_id = 50"_s);
        m_ids[Named::BasketLine] = scalar(u"SELECT MAX(id) FROM basket_lines WHERE account_id = 50"_s);
        f.exec(u"INSERT INTO invoices (account_id, invoice_no, issued_on, due_on) VALUES "
               "(50, 'ERISIM-1', '2025-01-02', '2025-02-01')"_s);
        f.exec(u"INSERT INTO collections (account_id, received_on, kind, amount) VALUES "
               "(50, '2025-01-05', 'Nakit', 10)"_s);
        m_ids[Named::Invoice] = scalar(u"SELECT MAX(id) FROM invoices WHERE account_id = 50"_s);
        m_ids[Named::Collection] = scalar(u"SELECT MAX(id) FROM collections WHERE account_id = 50"_s);
        NewCardPayment payment;
        payment.accountId = StandinFixture::account;
        payment.amount = 10;
        payment.cardMask = *StatementStore::cardMask(u"1234"_s);
        payment.channel = u"admin"_s;
        // The card payment is recorded straight through storage, and its id is taken from the
        // stored result.
        m_ids[Named::CardPayment] = f.storage().statement().recordCardPayment(payment).id;
        // Each kind must have a positive id. A 0 would send arguments that name nothing and test
        // no access at all.
        for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it)
            QVERIFY2(it.value() > 0, qPrintable(u"a thing of kind %1 of the dealer"_s.arg(int(it.key()))));

        // Every caller's token; a session left a working day and more ago, and one of a user made
        // inactive after.
        for (const QString &machine :
             {StandinFixture::customerMachine, StandinFixture::staffMachine, u"M-DEALER-B"_s, u"M-REP-A"_s,
              u"M-REP-OTHER"_s, u"M-REP-NONE"_s, u"M-EXPIRED"_s, u"M-INACTIVE"_s})
            m_tokens.insert(machine, f.signIn(machine));
        // This runs after all tokens are taken, so the sign-ins do not meet the expired or
        // inactive state. 11 * hour is 39,600,000 ms.
        f.exec(u"UPDATE sessions SET used_ms = used_ms - %1 WHERE user_id = (SELECT id FROM users WHERE "
               "machine_id = 'M-EXPIRED')"_s.arg(11 * hour));
        f.exec(u"UPDATE users SET active = 0 WHERE machine_id = 'M-INACTIVE'"_s);
    }
    void cleanupTestCase() { m_fixture.reset(); }

    // A basket line of the dealer for every call: an answered call before may have removed it.
    void init()
    {
        // Returns when no basket line id is known yet, or when that line still exists. Only after
        // a call has removed it is a new line added and its id stored.
        if (!m_ids.contains(Named::BasketLine) ||
            scalar(u"SELECT COUNT(*) FROM basket_lines WHERE id = %1"_s.arg(m_ids.value(Named::BasketLine))) > 0)
            return;
        addToBasket(900003);
        m_ids[Named::BasketLine] = scalar(u"SELECT MAX(id) FROM basket_lines WHERE account_id = 50"_s);
    }

    void everyMethodHasItsRule()
    {
        const ServerMethodCatalogue &catalogue = ServerMethodCatalogue::instance();
        // There must be exactly one rule per catalogue slot, and every method and extension of the
        // catalogue must find its rule by name.
        QCOMPARE(accessRules().size(), ServerMethodCatalogue::SlotCount);
        for (const QList<ServerMethodInfo> *methods : {&catalogue.methods(), &catalogue.extensions()})
            for (const ServerMethodInfo &method : *methods)
                QVERIFY2(accessRule(method.name), qPrintable(method.name));
        // The open ones are few, and none names an account.
        QStringList open;
        // The open methods are compared in the order accessRules() yields them, so reordering the
        // rules changes this list too.
        for (const AccessRule &rule : accessRules())
            if (rule.access == Access::Open) {
                open.append(rule.method.toString());
                QVERIFY(rule.arguments.isEmpty());
            }
        QCOMPARE(open, (QStringList{u"DSServerModuleCreate"_s, u"EchoString"_s, u"ReverseString"_s, u"BuyukGetir"_s,
                                    u"DosyaIndir"_s, u"MailGonserCari"_s, u"SifremiUnuttum"_s, u"OturumAc"_s,
                                    u"OturumKapat"_s}));
    }

    void methodByCaller_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("fate");
        const QList<CallerCase> callers = {
            {"no sign-in", StandinFixture::customerMachine, Fate::NotSignedIn},
            {"dealer A", StandinFixture::customerMachine, Fate::Answered},
            {"dealer B", u"M-DEALER-B"_s, Fate::NotStaff},
            {"representative of A", u"M-REP-A"_s, Fate::Answered},
            {"representative of others", u"M-REP-OTHER"_s, Fate::OutOfReach},
            {"representative without a number", u"M-REP-NONE"_s, Fate::OutOfReach},
            {"management", StandinFixture::staffMachine, Fate::Answered},
            {"expired token", u"M-EXPIRED"_s, Fate::SessionOver},
            {"inactive user", u"M-INACTIVE"_s, Fate::Inactive},
        };
        // Rows are made for every rule that is not Open and whose method the registry implements.
        // With no fixture yet, the registry check is skipped and every non-open rule gets its
        // rows.
        for (const AccessRule &rule : accessRules()) {
            // Methods this server does not implement answer error 6 to everybody.
            if (rule.access == Access::Open || (m_fixture && !m_fixture->registry().find(rule.method)))
                continue;
            for (const CallerCase &c : callers) {
                // The dealer's own staff-only methods fail for him as for dealer B.
                Fate fate = c.fate;
                if (rule.access == Access::Staff && c.machine == StandinFixture::customerMachine &&
                    fate == Fate::Answered)
                    fate = Fate::NotStaff;
                // Row names read like "SepetVer2 by dealer B".
                QTest::addRow("%s by %s", qPrintable(rule.method.toString()), c.name)
                    << rule.method.toString() << c.machine << int(fate);
            }
        }
    }

    void methodByCaller()
    {
        QFETCH(QString, method);
        QFETCH(QString, machine);
        QFETCH(int, fate);
        // The row's method always comes from accessRules(), so the lookup finds a rule.
        const AccessRule &rule = *accessRule(method);
        const Fate expected = Fate(fate);
        CallContext context{QHostAddress(QHostAddress::LocalHost)};
        // A NotSignedIn row sends no token, but the same arguments as any other caller.
        if (expected != Fate::NotSignedIn)
            context.token = m_tokens.value(machine);

        const QString before = snapshot();
        QString refusal;
        try {
            // MethodError is a refusal or the method's own no. Any other RpcError is not expected
            // from any caller and fails the row.
            m_fixture->call(method, argumentsFor(method, machine), context);
        } catch (const MethodError &e) {
            refusal = e.message();
        } catch (const RpcError &e) {
            QFAIL(qPrintable(u"%1: error %2 %3"_s.arg(method).arg(e.code()).arg(e.message())));
        }

        QString wanted;
        switch (expected) {
        // An answered row only has to avoid the sign-in refusals. A method failing for its own
        // reasons, or succeeding, both pass.
        case Fate::Answered:
            QVERIFY2(!accessRefusal(refusal), qPrintable(refusal));
            return;
        case Fate::NotSignedIn:
            wanted = notSignedIn;
            break;
        case Fate::SessionOver:
            wanted = sessionOver;
            break;
        case Fate::Inactive:
            wanted = inactive;
            break;
        case Fate::NotStaff:
            // On a Staff rule a NotStaff caller wants the staff text. On any other rule it is
            // treated as OutOfReach.
            if (rule.access == Access::Staff) {
                wanted = staffOnly;
                break;
            }
            [[fallthrough]];
        case Fate::OutOfReach:
            // A method that names nothing of an account is any signed-in user's.
            if (rule.arguments.isEmpty()) {
                QVERIFY2(!accessRefusal(refusal), qPrintable(refusal));
                return;
            }
            // A call that went through leaves refusal empty and fails here. A refused call must
            // also have changed none of the counted data.
            QVERIFY2(refusal.endsWith(u"; işlem yapılmadı."_s), qPrintable(refusal));
            QCOMPARE(snapshot(), before);
            return;
        }
        // The three refused-everywhere fates and the staff case need the exact text, and no change
        // to the data.
        QCOMPARE(refusal, wanted);
        QCOMPARE(snapshot(), before);
    }

    // A signed-in call is its token's user's, whatever record it sends: another user's computer
    // identity and password in the record change nothing.
    void theTokenDecidesNotTheRecord()
    {
        StandinFixture &f = *m_fixture;
        // The staff user's record, pointed at account 50, is sent under dealer B's token.
        TSonucBilgisi foreign = f.login(StandinFixture::staffMachine);
        foreign.setCARINO(StandinFixture::account);
        const CallContext asDealerB{QHostAddress(QHostAddress::LocalHost), f.signIn(u"M-DEALER-B"_s)};
        try {
            f.call(u"SepetHepsiniSil"_s, {StandinFixture::record(foreign), RpcValue::null()}, asDealerB);
            QFAIL("dealer B emptied account 50's basket with the staff's record");
        } catch (const MethodError &e) {
            QCOMPARE(e.message(), u"Bu cari hesap için yetkiniz yok; işlem yapılmadı."_s);
        }
        // The basket of account 50 still has lines, so the refused call removed nothing.
        QVERIFY(scalar(u"SELECT COUNT(*) FROM basket_lines WHERE account_id = 50"_s) > 0);
    }

    // Reports name no account; a representative's cover his accounts, one without a number his own.
    void reportsStayInTheCallersAccounts()
    {
        StandinFixture &f = *m_fixture;
        // Day count since 1899-12-30, the date-value convention the report method takes; the range
        // runs from 30 days ago to tomorrow.
        const double today = double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
        const auto orderedAccounts = [&](const QString &machine) {
            const TSonucBilgisi record = f.login(machine);
            const CallContext context{QHostAddress(QHostAddress::LocalHost), f.signIn(machine)};
            const QList<RpcValue> values = f.call(u"RaporAlinanSiparisler"_s,
                                                  {StandinFixture::record(record), RpcValue::fromDouble(today - 30),
                                                   RpcValue::fromDouble(today + 1), RpcValue::null()},
                                                  context);
            QSet<QString> accounts;
            // The report table comes last among the returned values, and the account codes of its
            // rows are collected.
            for (const QVariantMap &row : StandinFixture::rows(values.last()))
                accounts.insert(row.value(u"CARIKOD"_s).toString());
            return accounts;
        };
        // The code the checks use for account 50 must be in the staff user's report and in
        // representative 1's report, but not in representative 2's.
        QVERIFY(orderedAccounts(StandinFixture::staffMachine).contains(u"120.09.050"_s));
        QVERIFY(orderedAccounts(u"M-REP-A"_s).contains(u"120.09.050"_s));
        QVERIFY(!orderedAccounts(u"M-REP-OTHER"_s).contains(u"120.09.050"_s));
        // Only his own account (the distributor's, which orders nothing).
        QCOMPARE(orderedAccounts(u"M-REP-NONE"_s), QSet<QString>{});

        // The user number an old client sends is not believed from a signed-in one.
        const CallContext asRepOther{QHostAddress(QHostAddress::LocalHost), f.signIn(u"M-REP-OTHER"_s)};
        // Management's user id is sent in the third argument under representative 2's token. The
        // call must still be refused for account 50.
        const int management = scalar(u"SELECT id FROM users WHERE machine_id = 'TEST-MACHINE-1'"_s);
        try {
            f.call(u"RaporGetir"_s,
                   {RpcValue::int32(1), RpcValue::int32(0), RpcValue::int32(management),
                    RpcValue::int32(StandinFixture::account), RpcValue::fromText(QString()), RpcValue::fromDouble(0),
                    RpcValue::fromDouble(2958465), RpcValue::null(), RpcValue::null()},
                   asRepOther);
            QFAIL("a representative of others got account 50's report as management");
        } catch (const MethodError &e) {
            QCOMPARE(e.message(), u"Bu cari hesap için yetkiniz yok; işlem yapılmadı."_s);
        }
    }

    // A mail is signed with the stored account, not with what the form says.
    void mailIsSignedWithTheStoredAccount()
    {
        StandinFixture &f = *m_fixture;
        const CallContext asDealer{QHostAddress(QHostAddress::LocalHost), f.signIn(StandinFixture::customerMachine)};
        // The first of the 14 form fields carries a firm name that is on no account. The body
        // below must show the stored account's name and none of it.
        QList<RpcValue> args = {RpcValue::fromText(StandinFixture::customerMachine), RpcValue::fromText(u"Konu"_s)};
        for (int i = 0; i < 14; ++i)
            args.append(RpcValue::fromText(i == 0 ? u"UYDURMA FİRMA"_s : u"x"_s));
        args.append(RpcValue::fromText(u"\"Siparişimi iptal edin\""_s));
        args.append(RpcValue::null());
        f.call(u"MailGonserCariNormal"_s, args, asDealer);
        // The newest mail is the one this call just stored.
        const QString body = text(u"SELECT body FROM mails ORDER BY id DESC LIMIT 1"_s);
        QVERIFY2(body.contains(u"Firma Adı: TEST OTO YEDEK PARÇA"_s), qPrintable(body));
        QVERIFY2(!body.contains(u"UYDURMA"_s), qPrintable(body));
    }

    // The administrator sees who is signed in, and an ended session lets no call through.
    void sessionsListedAndEndedByTheAdministrator()
    {
        StandinFixture &f = *m_fixture;
        // The session list and ending are done by the server program itself, so its path must be
        // given.
        QVERIFY2(!qEnvironmentVariableIsEmpty("ORVANE_SERVER"), "ORVANE_SERVER must name the orvane-server program");
        // Runs the server program as "sessions --db <url>" plus the given arguments and waits up
        // to 60 s. It returns standard output and sets *code to the exit code.
        const auto admin = [&](const QStringList &arguments, int *code) {
            QProcess process;
            process.start(qEnvironmentVariable("ORVANE_SERVER"),
                          QStringList{u"sessions"_s, u"--db"_s, f.databaseUrl()} + arguments);
            process.waitForFinished(60000);
            *code = process.exitCode();
            return QString::fromUtf8(process.readAllStandardOutput());
        };
        const QString token = f.signIn(u"M-DEALER-B"_s);
        int code = -1;
        const QString listed = admin({u"--list"_s}, &code);
        QCOMPARE(code, 0);
        // Dealer B's user name is followed by the local address the sign-in came from.
        QVERIFY2(listed.contains(QRegularExpression(u"\\bBAYIB +127\\.0\\.0\\.1 "_s)), qPrintable(listed));
        QVERIFY2(!listed.contains(token), "the list shows no token");

        // Ending by user name reports the number of sessions ended, here exactly dealer B's one.
        QCOMPARE(admin({u"--end"_s, u"BAYIB"_s}, &code), u"1 session(s) ended\n"_s);
        QCOMPARE(code, 0);
        QVERIFY(!admin({u"--list"_s}, &code).contains(u"BAYIB"_s));
        QString refusal;
        try {
            // The ended token now draws the same text as an expired one.
            f.call(u"SepetVer2"_s, {RpcValue::int32(StandinFixture::otherAccount), RpcValue::null()},
                   CallContext{QHostAddress(QHostAddress::LocalHost), token});
        } catch (const MethodError &e) {
            refusal = e.message();
        }
        QCOMPARE(refusal, sessionOver);
        // Nothing to end: said so, and a failing exit for scripts.
        QCOMPARE(admin({u"--end"_s, u"BAYIB"_s}, &code), u"0 session(s) ended\n"_s);
        QCOMPARE(code, 1);
    }

private:
    // Adds one line of the product to account 50's basket through SepetEkle2, under dealer A's
    // token and with dealer A's record.
    void addToBasket(int product)
    {
        m_fixture->call(u"SepetEkle2"_s,
                        {StandinFixture::record(m_dealer), RpcValue::int32(StandinFixture::account),
                         RpcValue::int32(product), RpcValue::fromText(u"KOD"_s), RpcValue::fromText(u"AD"_s),
                         RpcValue::fromDouble(1), RpcValue::fromDouble(20), RpcValue::fromDouble(1),
                         RpcValue::fromDouble(0), RpcValue::int32(m_dealer.Sirano()), RpcValue::int32(0),
                         RpcValue::fromDouble(0), RpcValue::fromDouble(0), RpcValue::fromDouble(0), RpcValue::null()},
                        m_asDealer);
    }

    // One value per position: the dealer's things where the rule names them, the caller's record
    // acting for the dealer's account, plain values elsewhere.
    QList<RpcValue> argumentsFor(const QString &method, const QString &machine)
    {
        // Both lookups are dereferenced unchecked; the method always comes from an implemented
        // rule, so both exist.
        const ServerMethodInfo &info = *ServerMethodCatalogue::instance().find(method);
        const AccessRule &rule = *accessRule(method);
        // The caller's own record, with the machine and CARINO set so that it acts for account 50.
        TSonucBilgisi record = m_fixture->login(machine);
        record.setBILGISAYARID(machine);
        record.setCARINO(StandinFixture::account);
        QList<RpcValue> args;
        for (const RpcParam &p : info.params) {
            // Parameters that are not In are sent as null.
            if (p.direction != RpcDirection::In) {
                args.append(RpcValue::null());
                continue;
            }
            const auto named = std::find_if(rule.arguments.cbegin(), rule.arguments.cend(),
                                            [&p](const NamedArgument &a) { return a.parameter == p.name; });
            // A Machine argument always names dealer A's machine, whoever calls.
            if (named != rule.arguments.cend() && named->what == Named::Machine) {
                args.append(RpcValue::fromText(StandinFixture::customerMachine));
                continue;
            }
            // Other named arguments, except Session, get the dealer's id of that kind, as text or
            // int32 by the parameter's kind. A Session parameter falls through to the plain
            // values, so an Object one gets the record.
            if (named != rule.arguments.cend() && named->what != Named::Session) {
                args.append(p.kind == RpcKind::Text ? RpcValue::fromText(QString::number(m_ids.value(named->what)))
                                                    : RpcValue::int32(m_ids.value(named->what)));
                continue;
            }
            // Parameters the rule does not name get fixed plain values by kind; any kind not
            // listed gets int32 1.
            switch (p.kind) {
            case RpcKind::Object:
                args.append(StandinFixture::record(record));
                break;
            case RpcKind::Text:
                args.append(RpcValue::fromText(u"x"_s));
                break;
            case RpcKind::Double:
                args.append(RpcValue::fromDouble(1));
                break;
            case RpcKind::Json:
                args.append(RpcValue::json("[]"));
                break;
            case RpcKind::Int64:
                args.append(RpcValue::int64(1));
                break;
            default:
                args.append(RpcValue::int32(1));
                break;
            }
        }
        return args;
    }

    // What a refused call must leave as it was.
    QString snapshot()
    {
        // Nine aggregates are joined with '/' into one text. Any change in basket rows,
        // quantities, selections, order count or states, open quantities, prices, mails or
        // requests changes the string.
        return text(u"SELECT (SELECT COUNT(*) FROM basket_lines) || '/' || (SELECT COALESCE(SUM(quantity), 0) FROM "
                    "basket_lines) || '/' || (SELECT COALESCE(SUM(selected), 0) FROM basket_lines) || '/' || "
                    "(SELECT COUNT(*) FROM orders) || '/' || (SELECT COALESCE(SUM(state), 0) FROM orders) || '/' || "
                    "(SELECT COALESCE(SUM(quantity - delivered), 0) FROM order_lines) || '/' || "
                    "(SELECT COALESCE(SUM(unit_price), 0) FROM order_lines) || '/' || (SELECT COUNT(*) FROM mails) "
                    "|| '/' || (SELECT COUNT(*) FROM requests)"_s);
    }

    // Runs the query on the fixture's connection and returns the first column of the result as
    // text; scalar converts that to an int.
    QString text(const QString &sql)
    {
        Sql query(m_fixture->storage().database().connection(), sql);
        return Sql::scalar(query).toString();
    }
    int scalar(const QString &sql) { return text(sql).toInt(); }

    QString m_backend;
    std::unique_ptr<StandinFixture> m_fixture;
    // The ids of dealer A's things, by the kind an argument names, read by argumentsFor and kept
    // current by init.
    QMap<Named, int> m_ids;
    // Tokens are taken once in initTestCase, before the expiry and inactivity changes.
    QMap<QString, QString> m_tokens; // by computer identity
    TSonucBilgisi m_dealer;
    CallContext m_asDealer;
};

// Runs the whole class once per available backend and returns the summed number of failed tests.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const QString &backend : StandinFixture::backends()) {
        TestStandinAccess test(backend);
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "tst_standin_access.moc"
