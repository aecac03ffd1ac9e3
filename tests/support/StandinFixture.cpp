/*
 * Gives each test a database of its own, either an SQLite file in a temporary folder or a freshly
 * created PostgreSQL database. It fills the database with demo data and known accounts, users and
 * products, then registers every server method on it. Calls go through the same encoding, dispatch
 * and decoding a client's call takes, signing in first as the machine named by a session record
 * among the arguments, or as staff. Session tokens are kept per machine and reused while the
 * session lasts. The destructor closes storage before dropping every PostgreSQL database the
 * fixture created.
 */
#include "support/StandinFixture.h"

#include "demo/DemoData.h"
#include "listener/RpcDispatcher.h"
#include "methods/StandinMethods.h"
#include "platform/rpc/FrameBuffer.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcMessage.h"
#include "platform/rpc/RpcValueCodec.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/table/TablePacket.h"
#include "records/RecordJson.h"
#include "server/ServerMethodCatalogue.h"
#include "server/TServerMethods1Client.h"
#include "storage/CatalogueStore.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QCoreApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A connection of its own to the PostgreSQL server, for creating and dropping test databases.
void adminExec(const QString &url, const QString &sql)
{
    QString error;
    const std::optional<DatabaseUrl> parsed = DatabaseUrl::parse(url, &error);
    // QVERIFY2 returns from this helper on a bad URL, so the SQL is not run and the test is marked
    // failed.
    QVERIFY2(parsed, qPrintable(error));
    Database admin(*parsed);
    Sql::run(admin.connection(), sql);
}

// Same server and options, another database.
QString siblingUrl(const QString &url, const QString &database)
{
    const qsizetype slash = url.indexOf(u'/', url.indexOf(u"://"_s) + 3);
    const qsizetype query = url.indexOf(u'?');
    return url.left(slash + 1) + database + (query >= 0 ? url.mid(query) : QString());
}

QList<Product> knownProducts()
{
    Product filter;
    filter.id = 900001;
    filter.code = u"BSH-0 986 452 041"_s;
    filter.makerCode = u"0 986 452 041"_s;
    filter.barcode = u"8690000000012"_s;
    filter.name = u"YAĞ FİLTRESİ FIAT DOBLO 1.3 MJET"_s;
    filter.brand = u"BOSCH"_s;
    filter.model = u"FIAT DOBLO 1.3 MJET"_s;
    filter.mainGroup = u"FİLTRE"_s;
    filter.subGroup = u"YAĞ FİLTRESİ"_s;
    filter.oem1 = u"55238304"_s;
    filter.oemNo = u"55238304"_s;
    filter.vat = 20;
    filter.listPrice = 300;
    filter.stockQty = 40;

    // Copied from filter, so VAT and stock stay as filter has them unless set again below.
    Product pads = filter;
    pads.id = 900002;
    pads.code = u"TRW-GDB1234"_s;
    pads.makerCode = u"GDB1234"_s;
    pads.barcode = u"8690000000029"_s;
    pads.name = u"ÖN FREN BALATASI TOFAŞ ŞAHİN 1.6"_s;
    pads.brand = u"TRW"_s;
    pads.model = u"TOFAŞ ŞAHİN 1.6"_s;
    pads.mainGroup = u"FREN"_s;
    pads.subGroup = u"FREN BALATASI"_s;
    pads.oem1 = u"7 736 5411"_s;
    pads.oemNo = pads.oem1;
    pads.listPrice = 1000;
    pads.campaign = true;
    pads.campaignPrice = 800;
    pads.isNew = true;

    // Copied from filter, not from pads, so it carries no campaign or new flag. Its model is
    // cleared so that one product has none.
    Product bulb = filter;
    bulb.id = 900003;
    bulb.code = u"HLL-8GH 002 090-133"_s;
    bulb.makerCode = u"8GH 002 090-133"_s;
    bulb.barcode = u"8690000000036"_s;
    bulb.name = u"AMPUL H7 12V 55W"_s;
    bulb.brand = u"HELLA"_s;
    bulb.model = QString();
    bulb.mainGroup = u"AYDINLATMA"_s;
    bulb.subGroup = u"AMPUL"_s;
    bulb.oem1 = u"N 017 753 6"_s;
    bulb.oemNo = bulb.oem1;
    bulb.vat = 10;
    bulb.listPrice = 99.99;
    return {filter, pads, bulb};
}

} // namespace

QStringList StandinFixture::backends()
{
    // SQLite always runs; PostgreSQL is added only when ORVANE_TEST_PG names an admin URL.
    QStringList result{u"sqlite"_s};
    if (!qEnvironmentVariableIsEmpty("ORVANE_TEST_PG"))
        result.append(u"postgres"_s);
    return result;
}

StandinFixture::StandinFixture(const QString &backend, const MailSettings &mail) : m_backend(backend)
{
    QString url = m_dir.filePath(u"test.sqlite"_s);
    if (isPostgres()) {
        m_pgAdminUrl = qEnvironmentVariable("ORVANE_TEST_PG");
        // The process id together with a random number keeps names apart between test processes
        // and between fixtures in one process.
        m_pgDatabase =
            u"orvane_test_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate());
        adminExec(m_pgAdminUrl, u"CREATE DATABASE "_s + m_pgDatabase);
        url = siblingUrl(m_pgAdminUrl, m_pgDatabase);
    }
    m_url = url;
    QString error;
    const std::optional<DatabaseUrl> parsed = DatabaseUrl::parse(url, &error);
    // Without a usable URL no test can run, so the whole run stops.
    if (!parsed)
        qFatal("%s", qPrintable(error));
    m_storage = Storage::open(*parsed);
    DemoData::create(m_storage->database(), 300);

    // Every fixed row goes in within one transaction, committed once everything has been inserted.
    Transaction transaction(m_storage->database());
    const QSqlDatabase &db = transaction.db();
    Sql::run(db, u"INSERT INTO accounts (id, code, name, balance, overdue_days) VALUES "
                 "(50, '120.09.050', 'TEST OTO YEDEK PARÇA', 1234.5, 30), (51, '120.09.051', 'BAŞKA CARİ', 0, 0), "
                 "(52, '120.09.052', 'USTA SERVİS', 0, 0)"_s);
    // Account 50 gets a general discount row and a second row for the bulb's brand, so discount
    // lookups can be told apart by brand.
    Sql::run(db, u"INSERT INTO discounts (account_id, brand, main_group, rate1, rate2, rate3, rate4) VALUES "
                 "(50, '', '', 10, 5, 0, 0), (50, 'HELLA', '', 20, 0, 0, 0)"_s);
    Sql::run(db, u"INSERT INTO users (machine_id, name, password, active, customer_type, client_version, account_id) "
                 "VALUES ('TEST-MACHINE-3', 'TESTUSER', 'GIZLI', 1, 3, 5, 50), "
                 "('TEST-MACHINE-1', 'TESTSTAFF', 'PERSONEL', 1, 1, 5, 1), "
                 "('TEST-MACHINE-4', 'TESTUSTA', 'USTA', 1, 4, 5, 50), "
                 "('TEST-MACHINE-4B', 'TESTUSTA2', 'USTA', 1, 4, 5, 52)"_s);
    // The passwords above are inserted as plain text and hashed here at minimum cost; passwordOf
    // keeps the plain forms that sign-in needs.
    UserStore::hashPlainPasswords(db, PasswordHash::Cost::Minimum);
    CatalogueStore::insertProducts(db, knownProducts());
    transaction.commit();

    // Methods are registered only after the data is committed, against the same storage.
    registerAllMethods(m_registry, *m_storage, mail);
}

StandinFixture::~StandinFixture()
{
    // Storage is closed first, so its own connection is not among those DROP has to force out.
    m_storage.reset();
    if (isPostgres()) {
        // The extra databases made by emptyDatabase are dropped together with the main one.
        for (const QString &database : std::as_const(m_extraPgDatabases) + QStringList{m_pgDatabase})
            adminExec(m_pgAdminUrl, u"DROP DATABASE IF EXISTS "_s + database + u" WITH (FORCE)"_s);
    }
}

QString StandinFixture::emptyDatabase()
{
    // Counted before the append, so the first extra database gets the suffix _1 and the second
    // gets _2.
    const int number = int(m_extraPgDatabases.size()) + 1;
    if (!isPostgres())
        return m_dir.filePath(u"empty-%1.sqlite"_s.arg(QRandomGenerator::global()->generate()));
    const QString name = m_pgDatabase + u"_"_s + QString::number(number);
    adminExec(m_pgAdminUrl, u"CREATE DATABASE "_s + name);
    m_extraPgDatabases.append(name);
    return siblingUrl(m_pgAdminUrl, name);
}

QList<RpcValue> StandinFixture::call(const QString &method, const QList<RpcValue> &args) const
{
    // Calls without a given context come from the loopback address and carry no token, so the
    // three-argument call may sign in for them.
    return call(method, args, CallContext{QHostAddress(QHostAddress::LocalHost)});
}

QString StandinFixture::signIn(const QString &machineId) const
{
    // A test may have ended the session meanwhile.
    if (const auto known = m_tokens.constFind(machineId);
        known != m_tokens.cend() && m_storage->signedInUser(known.value()))
        return known.value();
    const std::optional<SessionUser> user = m_storage->users().byMachine(machineId);
    if (!user)
        return {};
    const QString token = m_storage->sessions().start(user->id, u"127.0.0.1"_s);
    m_tokens.insert(machineId, token);
    return token;
}

QList<RpcValue> StandinFixture::call(const QString &method, const QList<RpcValue> &args, const CallContext &given) const
{
    const ServerMethodInfo *info = ServerMethodCatalogue::instance().find(method);
    if (!info || !m_registry.find(*info))
        qFatal("method %s not registered", qPrintable(method));
    CallContext context = given;
    // Signs in only when the caller gave no token. The machine is taken from the first object
    // position whose value is JSON that reads as a session record, as record produces; otherwise
    // staffMachine is used.
    if (context.token.isEmpty() && m_signsIn) {
        QString machine = staffMachine;
        for (qsizetype i = 0; i < args.size() && i < info->params.size(); ++i) {
            if (info->params.at(i).kind != RpcKind::Object || args.at(i).kind != RpcValue::Kind::Json)
                continue;
            QString error;
            if (const std::unique_ptr<TSonucBilgisi> record =
                    RecordJson::unmarshal<TSonucBilgisi>(args.at(i).bytes, &error)) {
                machine = record->BILGISAYARID();
                break;
            }
        }
        context.token = signIn(machine);
    }
    // The way a client's call goes: encoded, dispatched, answered, and the answer read back against the
    // method's declared kinds, so what the wire would refuse is refused here too.
    // The tests give every position, the result's too; the wire leaves that one out.
    QList<RpcValue> sent = args;
    // Example: for a method whose two declared positions end in a result, a test passes {value,
    // null}; the null is checked and dropped, and one value is sent.
    if (info->hasResult() && sent.size() == info->params.size()) {
        if (!sent.constLast().isNull())
            qFatal("%s: a value in the result position", qPrintable(method));
        sent.removeLast();
    }
    const RpcDispatcher dispatcher(m_registry, u"orvane-test"_s);
    RpcDispatcher::Accepted accepted = dispatcher.accept(RpcMessage::execute(info->command, sent).toCbor(), context);
    QByteArray frame;
    // A call the dispatcher takes for execution runs now; a reply it gives straight away, such as
    // a refusal, is used as it is.
    if (auto *execute = std::get_if<RpcDispatcher::Call>(&accepted))
        frame = dispatcher.execute(std::move(*execute), context).frame;
    else if (const auto *reply = std::get_if<RpcDispatcher::Reply>(&accepted))
        frame = reply->frame;
    else
        qFatal("%s: a call was taken for a channel message", qPrintable(method));
    FrameBuffer buffer;
    buffer.append(frame);
    QByteArray item;
    // The reply must form exactly one complete frame, as it would when read off a socket.
    if (buffer.take(&item) != FrameBuffer::Status::Complete)
        qFatal("%s: the reply is no complete frame", qPrintable(method));
    RpcProblem problem;
    std::optional<RpcMessage> reply = RpcMessage::fromCbor(item, &problem);
    if (!reply)
        qFatal("%s: the reply cannot be read: %s", qPrintable(method), qPrintable(problem.message));
    if (reply->op == RpcMessage::Op::Error) {
        // A method's own failure becomes MethodError, and any other error code becomes RpcError,
        // so tests can tell the two apart.
        if (reply->code == RpcErrorCode::MethodFailed)
            throw MethodError(reply->message);
        throw RpcError(reply->code, reply->message);
    }
    // A result must fill every declared position, input ones included, which is why values.last()
    // in login is the result.
    if (reply->op != RpcMessage::Op::Result || reply->values.size() != info->params.size())
        qFatal("%s: unexpected reply", qPrintable(method));
    for (qsizetype i = 0; i < info->params.size(); ++i) {
        QString error;
        // Only positions that carry something back are checked against their declared kind; input
        // positions are returned unchecked.
        if (info->params.at(i).direction != RpcDirection::In &&
            !RpcValueCodec::conform(reply->values[i], info->params.at(i).kind, &error))
            qFatal("%s: position %d: %s", qPrintable(method), int(i), qPrintable(error));
    }
    return reply->values;
}

TSonucBilgisi StandinFixture::login(const QString &machineId) const
{
    const QList<RpcValue> values = call(u"BuyukGetir"_s, {RpcValue::fromText(machineId), RpcValue::null()});
    QString error;
    std::unique_ptr<TSonucBilgisi> session = RecordJson::unmarshal<TSonucBilgisi>(values.last().bytes, &error);
    // A reply that does not read as a session record stops the run.
    if (!session)
        qFatal("BuyukGetir: %s", qPrintable(error));
    // The record comes without its password; the calls that follow carry it as a signed-in client's do.
    if (session->Varmi())
        session->setSIFRE(passwordOf(machineId));
    return *session;
}

TSonucBilgisi StandinFixture::login(TServerMethods1Client &proxy, const QString &machineId)
{
    TSonucBilgisi session;
    if (const TSonucBilgisi *record = proxy.BuyukGetir(machineId))
        session.Kopyala(*record);
    // With no record for the machine, no sign-in is tried and the empty record is returned.
    if (!session.Varmi())
        return session;
    session.setSIFRE(passwordOf(machineId));
    // Signed in as the login window does it: the proxy's connection greets with the token from here on.
    QString token;
    proxy.OturumAc(machineId, session.ADI(), session.SIFRE(), token);
    // From here on, every call on this connection carries the token that OturumAc gave back.
    proxy.connection()->setParam(ServerConnection::sessionTokenKey(), token);
    return session;
}

RpcValue StandinFixture::record(const TSonucBilgisi &session)
{
    // Wrapped as JSON, the form that call recognises when it looks for the machine to sign in as.
    return RpcValue::json(RecordJson::marshal(session));
}

QList<QVariantMap> StandinFixture::rows(const RpcValue &table)
{
    QString error;
    std::unique_ptr<TableReader> reader = TableReader::open(table.bytes, &error);
    // A value that is not a table stops the run; a table without rows gives an empty list.
    if (!reader)
        qFatal("not a table: %s", qPrintable(error));
    QList<QVariantMap> result;
    while (reader->next()) {
        QVariantMap row;
        for (int i = 0; i < reader->fields().size(); ++i)
            row.insert(reader->fields().at(i).name, reader->value(i));
        result.append(row);
    }
    return result;
}

void StandinFixture::exec(const QString &sql)
{
    const QSqlDatabase db = m_storage->database().connection();
    Sql::run(db, sql);
    // Rows a test inserts into users with plain passwords are hashed the same way the fixture's
    // own rows are.
    UserStore::hashPlainPasswords(db, PasswordHash::Cost::Minimum);
}

QString StandinFixture::passwordOf(const QString &machineId)
{
    // The plain passwords of the users the fixture and the tests insert, matching those hashed at
    // insertion.
    static const QHash<QString, QString> passwords = {
        {customerMachine, u"GIZLI"_s},     {staffMachine, u"PERSONEL"_s},      {typeFourMachine, u"USTA"_s},
        {u"TEST-MACHINE-4B"_s, u"USTA"_s}, {u"TEST-MACHINE-2"_s, u"TEMSIL"_s}, {u"TEST-MACHINE-60"_s, u"OTO60"_s},
        {u"TEST-MACHINE-2R"_s, u"T"_s},
    };
    // Demo users and users registered without --password have register's default.
    return passwords.value(machineId, u"1234"_s);
}
