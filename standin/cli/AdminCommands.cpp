/*
 * Runs the server's administrative commands from the command line. runAdminCommand picks a handler
 * by the first argument after the program name. Each handler builds its own QCommandLineParser,
 * lets CommandLine::parse end early with an exit code, and checks its options before it opens
 * storage. Exit code 2 means bad usage, 1 a failed operation and 0 success. Storage and
 * registration errors thrown inside a handler are caught once, in the dispatcher. Order-state
 * changes and payments announce themselves to subscribed clients through CallbackNotices, and
 * notify issues a notification and waits for the servers' reports.
 */
#include "cli/AdminCommands.h"

#include "callback/CallbackNotices.h"
#include "cli/BackupCommands.h"
#include "cli/CommandLine.h"
#include "cli/ContentCommands.h"
#include "cli/ExchangeCommands.h"
#include "cli/ServeCommand.h"
#include "demo/DemoData.h"
#include "listener/ControlText.h"
#include "listener/MethodRegistry.h"
#include "package/InstallerPackage.h"
#include "platform/rpc/ChannelMessage.h"
#include "signing/SigningKey.h"
#include "storage/Storage.h"
#include "storage/StorageError.h"

#include <QCommandLineParser>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Kept as a number because it fills both the --products default and the help text.
constexpr int defaultDemoProducts = 20000;

using CommandLine::dbOption;
using CommandLine::err;
using CommandLine::openStorage;
using CommandLine::out;
using CommandLine::parse;

struct Command
{
    QString name;
    QString summary;
};

// This table only feeds printUsage. runAdminCommand matches the names on its own, so a new command
// needs an entry here and a branch there.
const QList<Command> commands = {
    {u"init"_s, u"Create the database, or bring its schema up to date."_s},
    {u"init-demo"_s, u"Create the database and fill it with the demo business (catalogue, customers, orders)."_s},
    {u"register"_s, u"Register a computer identity for a user of a customer account (or change it)."_s},
    {u"users"_s, u"List the registered users."_s},
    {u"sessions"_s, u"List the signed-in clients' sessions, or end some."_s},
    {u"order-state"_s, u"Move an order to another state and record delivered quantities."_s},
    {u"payment"_s, u"Record a card payment for a customer account (a collection with its receipt)."_s},
    {u"import"_s,
     u"Load a file of the distributor's books: products, stock, pictures, accounts, ... (all or nothing)."_s},
    {u"export"_s, u"Write the orders not yet handed over to the books (and lists to check a load against)."_s},
    {u"mails"_s, u"List the mails customers sent from the client, newest first, and where they went."_s},
    {u"requests"_s, u"List the requests (password changes, new users), newest first, and where they went."_s},
    {u"serve"_s, u"Run the server: server methods over TCP and the web host over HTTP."_s},
    {u"check"_s, u"Check a configuration and its database without serving."_s},
    {u"backup"_s, u"Write a consistent backup of the database, also while the server runs."_s},
    {u"restore"_s, u"Put a backup into an empty database (or replace one with --force)."_s},
    {u"notify"_s, u"Send a callback notification to the subscribed clients of every running server."_s},
    {u"signing-key"_s, u"Create the key pair the installer is signed with (or rewrite its public key)."_s},
    {u"make-package"_s, u"Build the installer served as /exe/OrvaneOtoSetup.exe from a client program."_s},
};

// Names are padded to 12 characters, so the summaries line up; "make-package" is exactly 12. A
// longer name is not cut and pushes its summary right.
void printUsage()
{
    out() << "Usage: orvane-server <command> [options]\n\nCommands:\n";
    for (const Command &command : commands)
        out() << "  " << command.name.leftJustified(12) << ' ' << command.summary << '\n';
    for (const ContentCommands::Command &command : ContentCommands::commands())
        out() << "  " << command.name.leftJustified(12) << ' ' << command.summary << '\n';
    out() << "\nEvery command takes --db PATH-OR-URL: a SQLite file, or\n"
             "postgresql://user[:password]@[host][:port]/dbname[?host=SOCKETDIR&port=PORT].\n"
             "'orvane-server <command> --help' shows the options of a command.\n";
    // The usage text may be the last output before the process exits, so it is pushed out here.
    out().flush();
}

int init(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(dbOption());
    int code = 0;
    // A false return means the command ends now, for example after --help or an unknown option,
    // with the exit code parse wrote into code.
    if (!parse(parser, u"init"_s, args, &code))
        return code;
    // Opening the storage is the whole of init's work; the command then only reports which
    // database it reached.
    std::unique_ptr<Storage> storage = openStorage(parser);
    out() << "Database ready: " << storage->database().url().describe() << '\n';
    return 0;
}

// Prints whether the key pair was made or an existing one was kept. Returns false after printing
// the error, which callers turn into exit code 1.
bool ensureSigningKey(const QString &folder)
{
    bool created = false;
    QString error;
    if (!SigningKey::ensure(folder, &created, &error)) {
        err() << "Update signing key: " << error << '\n';
        return false;
    }
    out() << "Update signing key " << (created ? "created" : "kept") << " in " << folder << " ("
          << SigningKey::privateFileName << " stays here; " << SigningKey::publicFileName
          << " is what the client build embeds)\n";
    return true;
}

int initDemo(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(dbOption());
    parser.addOption(
        {u"products"_s, u"Number of products (default 20000)."_s, u"n"_s, QString::number(defaultDemoProducts)});
    parser.addOption({u"seed"_s, u"Seed of the generator (default %1)."_s.arg(DemoData::defaultSeed), u"n"_s,
                      QString::number(DemoData::defaultSeed)});
    parser.addOption({u"signing-dir"_s,
                      u"Folder of the demo update-signing key pair (default %1)."_s.arg(SigningKey::demoFolder()),
                      u"folder"_s, SigningKey::demoFolder()});
    int code = 0;
    if (!parse(parser, u"init-demo"_s, args, &code))
        return code;
    bool ok = false;
    const int products = parser.value(u"products"_s).toInt(&ok);
    // Checked before the database is opened, so a bad value leaves it untouched. A value that is
    // not an integer also lands here through ok.
    if (!ok || products < 1 || products > 5000000) {
        err() << "--products must be between 1 and 5000000\n";
        return 2;
    }
    // Anything that does not parse as an unsigned 64-bit number is refused.
    const quint64 seed = parser.value(u"seed"_s).toULongLong(&ok);
    if (!ok) {
        err() << "--seed must be a whole number\n";
        return 2;
    }
    std::unique_ptr<Storage> storage = openStorage(parser);
    QElapsedTimer timer;
    timer.start();
    // Logs progress only at multiples of 100000 below the total. With 250000 products it logs at
    // 100000 and 200000, and the final summary reports the rest.
    const DemoSummary summary = DemoData::create(storage->database(), products, seed, [products](int done) {
        if (done % 100000 == 0 && done < products)
            qInfo().noquote() << u"demo products written:"_s << done << u"/"_s << products;
    });
    out() << "Demo data written to " << storage->database().url().describe() << " in " << timer.elapsed() / 1000.0
          << " s: " << summary.products << " products (" << summary.pictures << " with pictures), " << summary.accounts
          << " accounts, " << summary.users << " users, " << summary.orders << " orders, " << summary.statementEntries
          << " statement entries. Demo users' password: " << QString::fromUtf16(DemoData::password) << '\n';
    // The key pair is made after the data is written, so a key failure exits 1 even though the
    // demo data is already in the database.
    return ensureSigningKey(parser.value(u"signing-dir"_s)) ? 0 : 1;
}

int signingKey(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption({u"out"_s, u"Folder of the key pair (default %1)."_s.arg(SigningKey::demoFolder()), u"folder"_s,
                      SigningKey::demoFolder()});
    int code = 0;
    if (!parse(parser, u"signing-key"_s, args, &code))
        return code;
    return ensureSigningKey(parser.value(u"out"_s)) ? 0 : 1;
}

int makePackage(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption({u"client"_s, u"The client program (orvane) to package."_s, u"file"_s});
    parser.addOption({u"out"_s, u"The installer to write."_s, u"file"_s});
    int code = 0;
    if (!parse(parser, u"make-package"_s, args, &code))
        return code;
    // QCommandLineParser has no required options, so the two are checked here.
    if (parser.value(u"client"_s).isEmpty() || parser.value(u"out"_s).isEmpty()) {
        err() << "make-package needs --client and --out\n";
        return 2;
    }
    QString error;
    if (!InstallerPackage::write(parser.value(u"client"_s), parser.value(u"out"_s), &error)) {
        err() << error << '\n';
        return 1;
    }
    out() << "Installer written to " << parser.value(u"out"_s) << '\n';
    return 0;
}

int registerUser(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(dbOption());
    parser.addOption({u"machine-id"_s, u"The computer identity the client sends."_s, u"id"_s});
    parser.addOption({u"user"_s, u"Login name (the client upper-cases what is typed)."_s, u"name"_s});
    parser.addOption({u"password"_s, u"Password (default 1234)."_s, u"password"_s, u"1234"_s});
    parser.addOption({u"type"_s, u"Customer type 1-4 (default 3)."_s, u"n"_s, u"3"_s});
    parser.addOption({u"account"_s, u"Customer account code (default: the first customer account)."_s, u"code"_s});
    parser.addOption({u"version"_s, u"Client version the server expects (default 5)."_s, u"n"_s, u"5"_s});
    parser.addOption({u"mail"_s, u"The user's e-mail address."_s, u"address"_s});
    parser.addOption({u"inactive"_s, u"Register the user as not active."_s});
    parser.addOption({u"legacy-login"_s, u"Also keep the plain password for clients that predate the sign-in on the "
                                         "server (only a server run with --legacy-login gives it out)."_s});
    int code = 0;
    if (!parse(parser, u"register"_s, args, &code))
        return code;
    NewUser user;
    // Only the machine id is trimmed. The login name is stored exactly as given.
    user.machineId = parser.value(u"machine-id"_s).trimmed();
    user.name = parser.value(u"user"_s);
    user.password = parser.value(u"password"_s);
    user.mail = parser.value(u"mail"_s);
    user.active = !parser.isSet(u"inactive"_s);
    user.keepLegacyPassword = parser.isSet(u"legacy-login"_s);
    bool typeOk = false, versionOk = false;
    user.customerType = parser.value(u"type"_s).toInt(&typeOk);
    user.clientVersion = parser.value(u"version"_s).toInt(&versionOk);
    if (user.machineId.isEmpty() || user.name.isEmpty()) {
        err() << "register needs --machine-id and --user\n";
        return 2;
    }
    // The version may be any whole number. Only the type has a range.
    if (!typeOk || user.customerType < 1 || user.customerType > 4 || !versionOk) {
        err() << "--type must be 1 to 4 and --version a whole number\n";
        return 2;
    }
    // Storage is opened only after the options pass, so usage errors never touch the database.
    std::unique_ptr<Storage> storage = openStorage(parser);
    user.accountCode = parser.value(u"account"_s);
    if (user.accountCode.isEmpty()) {
        // The first customer account: the lowest number above the distributor's own (1).
        const std::optional<Account> first = storage->users().account(2);
        // Exits 1 rather than 2: the options were fine, but the database holds no customer account
        // to default to.
        if (!first) {
            err() << "No customer account yet: give --account CODE (or run init-demo first)\n";
            return 1;
        }
        user.accountCode = first->code;
    }
    const int id = storage->users().registerUser(user);
    out() << "Registered " << user.machineId << " as user " << user.name << " (number " << id << ", type "
          << user.customerType << ", account " << user.accountCode << ")\n";
    return 0;
}

int listUsers(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(dbOption());
    int code = 0;
    if (!parse(parser, u"users"_s, args, &code))
        return code;
    std::unique_ptr<Storage> storage = openStorage(parser);
    // The column widths match the padding below: 5, 15, 4, 6, 7 and 14 characters.
    out() << "NO    NAME            TYPE ACTIVE VERSION ACCOUNT        MACHINE ID\n";
    for (const SessionUser &u : storage->users().users()) {
        out() << QString::number(u.id).leftJustified(5) << ' ' << u.name.leftJustified(15) << ' '
              << QString::number(u.customerType).leftJustified(4) << ' ' << (u.active ? "yes   " : "no    ") << ' '
              << QString::number(u.clientVersion).leftJustified(7) << ' ' << u.accountCode.leftJustified(14) << ' '
              << u.machineId << '\n';
    }
    return 0;
}

// The live sessions of signed-in clients; --end ends one by its number or all of a user's.
int sessions(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(dbOption());
    parser.addOption({u"list"_s, u"List the live sessions (the default)."_s});
    parser.addOption(
        {u"end"_s, u"End the session of this number, or every session of this user (login name)."_s, u"id|user"_s});
    int code = 0;
    if (!parse(parser, u"sessions"_s, args, &code))
        return code;
    std::unique_ptr<Storage> storage = openStorage(parser);
    // --end takes precedence; --list is only the default and changes nothing when given.
    if (parser.isSet(u"end"_s)) {
        const QString which = parser.value(u"end"_s).trimmed();
        if (which.isEmpty()) {
            err() << "--end needs a session number or a user name\n";
            return 2;
        }
        bool isNumber = false;
        // A value made only of digits is taken as a session number, so "42" ends session 42 and
        // never the sessions of a user named 42.
        const int id = which.toInt(&isNumber);
        const int ended = isNumber ? storage->sessions().endById(id) : storage->sessions().endForUser(which);
        out() << ended << " session(s) ended\n";
        // Exits 1 when nothing matched, so a script can tell that no session was ended.
        return ended > 0 ? 0 : 1;
    }
    out() << "NO    USER            ADDRESS          STARTED             LAST USED\n";
    const QList<SignedInSession> live = storage->sessions().list();
    for (const SignedInSession &s : live) {
        out() << QString::number(s.id).leftJustified(5) << ' ' << s.userName.leftJustified(15) << ' '
              << s.peer.leftJustified(16) << ' ' << s.started.toString(u"yyyy-MM-dd HH:mm:ss"_s) << ' '
              << s.used.toString(u"yyyy-MM-dd HH:mm:ss"_s) << '\n';
    }
    out() << live.size() << " session(s)\n";
    return 0;
}

// What customers wrote, as stored: the delivery column says where each went, or why it did not.
int listMessages(const QStringList &args, StoredMessage::Kind kind)
{
    // One handler serves both listings; the kind picks the command name for the parser's help and
    // the closing count.
    const QString command = kind == StoredMessage::Kind::Mail ? u"mails"_s : u"requests"_s;
    QCommandLineParser parser;
    parser.addOption(dbOption());
    parser.addOption({u"undelivered"_s, u"Only what has not been delivered yet."_s});
    parser.addOption({u"full"_s, u"Print each text in full."_s});
    int code = 0;
    if (!parse(parser, command, args, &code))
        return code;
    std::unique_ptr<Storage> storage = openStorage(parser);
    // With --undelivered the store returns only what has not gone out yet.
    const QList<StoredMessage> messages = storage->mails().list(kind, parser.isSet(u"undelivered"_s));
    // What customers wrote reaches the administrator's terminal without its control characters.
    const auto shown = [](const QString &text) { return escapeControls(text); };
    for (const StoredMessage &m : messages) {
        out() << '#' << m.id << ' ' << m.createdAt.toString(u"yyyy-MM-dd HH:mm:ss"_s) << "  " << shown(m.subject)
              << '\n';
        out() << "  from: " << shown(m.company);
        if (!m.person.isEmpty())
            out() << " / " << shown(m.person);
        // Only the numeric account id is printed as it is; every text field goes through the
        // escaping lambda.
        out() << " (machine " << shown(m.machineId) << ", account " << m.accountId << ", address " << shown(m.peer)
              << ")\n";
        out() << "  "
              << (m.deliveredAt ? u"delivered "_s + m.deliveredAt->toString(u"yyyy-MM-dd HH:mm:ss"_s)
                                : u"NOT delivered"_s);
        if (!m.delivery.isEmpty())
            out() << ": " << shown(m.delivery);
        out() << '\n';
        const QStringList lines = m.body.split(u'\n');
        // Without --full only the first three lines are printed. For a five-line text the note
        // below then reads "2 more lines".
        const QStringList body = parser.isSet(u"full"_s) ? lines : lines.mid(0, 3);
        for (const QString &line : body)
            out() << "  | " << shown(line) << '\n';
        if (body.size() < lines.size())
            out() << "  | ... (" << lines.size() - body.size() << " more lines; --full shows them)\n";
    }
    out() << messages.size() << (kind == StoredMessage::Kind::Mail ? " mail(s)\n" : " request(s)\n");
    return 0;
}

// Moves an order through its states and records what was delivered, as the distributor's own
// system would; the client then shows the state and the open balances.
int orderState(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(dbOption());
    parser.addOption({u"order"_s, u"Order number."_s, u"n"_s});
    parser.addOption({u"state"_s,
                      u"New state: 2 received, 3 approved, 4 seen, 5 partly prepared, 6 prepared, 7 shipped."_s,
                      u"n"_s});
    parser.addOption(
        {u"deliver"_s, u"Delivered quantity of a line (line number=quantity); may be repeated."_s, u"line=qty"_s});
    parser.addOption({u"note"_s, u"The note of the one who took the order."_s, u"text"_s});
    parser.addOption({u"seller-note"_s, u"The sales representative's note."_s, u"text"_s});
    int code = 0;
    if (!parse(parser, u"order-state"_s, args, &code))
        return code;
    bool orderOk = false, stateOk = false;
    OrderHistoryStore::StateChange change;
    change.orderId = parser.value(u"order"_s).toInt(&orderOk);
    // Only whether the number parses is checked here; the store reports a state outside 2 to 7 as
    // BadState.
    change.state = parser.value(u"state"_s).toInt(&stateOk);
    if (!orderOk || !stateOk) {
        err() << "--order and --state take numbers.\n";
        return 2;
    }
    for (const QString &delivery : parser.values(u"deliver"_s)) {
        const QStringList parts = delivery.split(u'=');
        bool lineOk = false, quantityOk = false;
        const int line = parts.value(0).toInt(&lineOk);
        const double quantity = parts.value(1).toDouble(&quantityOk);
        // The size check also rejects "3" with no quantity and "3=2=1" with a second separator.
        if (parts.size() != 2 || !lineOk || !quantityOk) {
            err() << "--deliver takes LINE=QUANTITY, not " << delivery << '\n';
            return 2;
        }
        change.delivered.insert(line, quantity);
    }
    // Longer notes are cut to 2000 characters without a warning.
    constexpr int maxNote = 2000;
    if (parser.isSet(u"note"_s))
        change.ourNote = parser.value(u"note"_s).left(maxNote);
    if (parser.isSet(u"seller-note"_s))
        change.representativeNote = parser.value(u"seller-note"_s).left(maxNote);
    std::unique_ptr<Storage> storage = openStorage(parser);
    // The store reports a missing line or an out-of-range quantity as an outcome rather than
    // throwing. Per the messages, nothing is changed in those cases.
    switch (storage->orderHistory().changeState(change)) {
    case OrderHistoryStore::StateOutcome::Done:
        out() << "Order " << change.orderId << ": " << OrderStore::stateText(change.state) << '\n';
        // The account's clients show the new state and balances without a restart.
        if (const std::optional<OrderSummary> order = storage->orderHistory().order(change.orderId))
            CallbackNotices::announce(storage->database(), {CallbackTarget::Kind::Account, order->accountCode},
                                      u"{\"olay\":\"order-state\",\"siparis\":%1,\"durum\":%2}"_s.arg(change.orderId)
                                          .arg(change.state)
                                          .toUtf8());
        return 0;
    case OrderHistoryStore::StateOutcome::NoSuchOrder:
        err() << "No order " << change.orderId << '\n';
        return 1;
    case OrderHistoryStore::StateOutcome::BadState:
        err() << "The state is 2 to 7.\n";
        return 2;
    case OrderHistoryStore::StateOutcome::NoSuchLine:
        err() << "Order " << change.orderId << " has no such line; nothing was changed.\n";
        return 1;
    case OrderHistoryStore::StateOutcome::BadQuantity:
        err() << "A delivered quantity lies outside 0 and the line's ordered quantity; nothing was changed.\n";
        return 1;
    }
    // Reached only if changeState returns a value the switch does not name.
    return 1;
}

int recordPayment(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(dbOption());
    parser.addOption({u"account"_s, u"Customer account code."_s, u"code"_s});
    parser.addOption({u"amount"_s, u"Amount in TL: 1250, 1250.75, 1250,75 or 1.250,75."_s, u"amount"_s});
    parser.addOption({u"last4"_s, u"Last four digits of the card, printed on the receipt (default 0000)."_s,
                      u"digits"_s, u"0000"_s});
    int code = 0;
    if (!parse(parser, u"payment"_s, args, &code))
        return code;
    if (parser.value(u"account"_s).isEmpty() || parser.value(u"amount"_s).isEmpty()) {
        err() << "payment needs --account and --amount\n";
        return 2;
    }
    // parseAmount accepts the forms listed in the option's help, with either a dot or a comma as
    // the decimal separator.
    const std::optional<double> amount = StatementStore::parseAmount(parser.value(u"amount"_s));
    if (!amount) {
        err() << "--amount: not an amount: " << parser.value(u"amount"_s) << '\n';
        return 2;
    }
    // An empty text means the amount is acceptable for a payment.
    const QString problem = StatementStore::paymentAmountProblem(*amount);
    if (!problem.isEmpty()) {
        err() << "--amount: " << problem << '\n';
        return 2;
    }
    // Gives no mask unless the value is four digits; the default 0000 passes.
    const std::optional<QString> mask = StatementStore::cardMask(parser.value(u"last4"_s));
    if (!mask) {
        err() << "--last4 must be four digits\n";
        return 2;
    }
    std::unique_ptr<Storage> storage = openStorage(parser);
    // The account is looked up only after every option has passed.
    const std::optional<int> account = storage->statement().accountByCode(parser.value(u"account"_s));
    if (!account) {
        err() << "No customer account with the code " << parser.value(u"account"_s) << '\n';
        return 1;
    }
    NewCardPayment payment;
    payment.accountId = *account;
    payment.amount = *amount;
    payment.cardMask = *mask;
    // Marks the payment as recorded from this command.
    payment.channel = u"admin"_s;
    const CardPayment stored = storage->statement().recordCardPayment(payment);
    // The payment is already stored, so announce only logs a failure and the command still
    // succeeds.
    CallbackNotices::announce(storage->database(), {CallbackTarget::Kind::Account, stored.accountCode},
                              R"({"olay":"tahsilat"})");
    out() << "Card payment recorded: receipt " << stored.id << ", reference " << stored.reference << ", account "
          << stored.accountCode << " (" << stored.accountName << "), " << QString::number(stored.amount, 'f', 2)
          << " TL\n";
    return 0;
}

int notify(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(dbOption());
    parser.addOption({u"account"_s, u"Only the clients of this customer account."_s, u"code"_s});
    parser.addOption({u"user"_s, u"Only the clients of this user (login name)."_s, u"name"_s});
    parser.addOption({u"all"_s, u"Every subscribed client (the default)."_s});
    parser.addOption({u"value"_s, u"The JSON value the notification carries (default {})."_s, u"json"_s, u"{}"_s});
    parser.addOption({u"wait"_s, u"Seconds to wait for the servers' reports (default 10)."_s, u"s"_s, u"10"_s});
    int code = 0;
    if (!parse(parser, u"notify"_s, args, &code))
        return code;
    // Giving none of the three leaves the target default-constructed, which is the "all clients"
    // case checked below.
    const int targets = int(parser.isSet(u"account"_s)) + int(parser.isSet(u"user"_s)) + int(parser.isSet(u"all"_s));
    if (targets > 1) {
        err() << "Give one of --account, --user and --all.\n";
        return 2;
    }
    CallbackTarget target;
    if (parser.isSet(u"account"_s))
        target = {CallbackTarget::Kind::Account, parser.value(u"account"_s)};
    else if (parser.isSet(u"user"_s))
        target = {CallbackTarget::Kind::User, parser.value(u"user"_s)};
    // A value of only spaces counts as missing; otherwise "--user ' '" would reach no one.
    if (target.kind != CallbackTarget::Kind::All && target.value.trimmed().isEmpty()) {
        err() << "--account and --user need a value.\n";
        return 2;
    }
    const QByteArray value = parser.value(u"value"_s).toUtf8();
    // The limit applies to the UTF-8 bytes, so text outside ASCII reaches it with fewer
    // characters.
    if (!ChannelMessage::isJsonValue(value) || value.size() > CallbackNotices::maxValueSize) {
        err() << "--value must be one JSON value of at most " << CallbackNotices::maxValueSize << " bytes.\n";
        return 2;
    }
    bool ok = false;
    const int waitSeconds = parser.value(u"wait"_s).toInt(&ok);
    // 0 is allowed and means issue without waiting for any report.
    if (!ok || waitSeconds < 0 || waitSeconds > 600) {
        err() << "--wait must be 0 to 600 seconds.\n";
        return 2;
    }
    std::unique_ptr<Storage> storage = openStorage(parser);
    const CallbackNotices::Result result =
        CallbackNotices::issue(storage->database(), target, value, std::chrono::seconds(waitSeconds));
    out() << "Notification " << result.id << " to " << CallbackNotices::describe(target) << ": " << result.servers
          << (result.servers == 1 ? " server" : " servers") << " running, delivered to " << result.reached
          << (result.reached == 1 ? " client" : " clients") << ", " << result.answered << " answered true\n";
    // Exits 1 when a server stayed silent, even though the notification was stored and reached the
    // other servers' clients.
    if (result.silent > 0) {
        err() << result.silent << " server(s) did not report within " << waitSeconds << " s.\n";
        return 1;
    }
    return 0;
}

} // namespace

int runAdminCommand(const QStringList &args)
{
    // args[0] is the program name; value(1) gives an empty string when no command was given.
    const QString command = args.value(1);
    if (command.isEmpty() || command == u"--help"_s || command == u"-h"_s || command == u"help"_s) {
        printUsage();
        // Running with no command exits 2, since it is a usage error, while an explicit help
        // request exits 0.
        return command.isEmpty() ? 2 : 0;
    }
    // Every handler runs inside this block, so a StorageError thrown while opening or using
    // storage becomes a one-line message and exit code 1.
    try {
        if (command == u"init"_s)
            return init(args);
        if (command == u"init-demo"_s)
            return initDemo(args);
        if (command == u"register"_s)
            return registerUser(args);
        if (command == u"sessions"_s)
            return sessions(args);
        if (command == u"users"_s)
            return listUsers(args);
        if (command == u"mails"_s)
            return listMessages(args, StoredMessage::Kind::Mail);
        if (command == u"requests"_s)
            return listMessages(args, StoredMessage::Kind::Request);
        if (command == u"order-state"_s)
            return orderState(args);
        if (command == u"payment"_s)
            return recordPayment(args);
        if (command == u"import"_s)
            return ExchangeCommands::import(args);
        if (command == u"export"_s)
            return ExchangeCommands::exportFile(args);
        if (command == u"serve"_s)
            return ServeCommand::serve(args);
        if (command == u"check"_s)
            return ServeCommand::check(args);
        if (command == u"backup"_s)
            return BackupCommands::backup(args);
        if (command == u"restore"_s)
            return BackupCommands::restore(args);
        if (command == u"notify"_s)
            return notify(args);
        if (command == u"signing-key"_s)
            return signingKey(args);
        if (command == u"make-package"_s)
            return makePackage(args);
        // The content commands are tried last, so a built-in name above takes precedence over one
        // of theirs.
        if (ContentCommands::isContentCommand(command))
            return ContentCommands::run(args);
    } catch (const StorageError &error) {
        err() << error.message() << '\n';
        return 1;
    } catch (const RegistrationError &error) {
        err() << "orvane-server " << command << " refuses to start: " << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    // Any command not matched above, including a misspelled one, ends with the usage text and exit
    // code 2.
    err() << "Unknown command: " << command << "\n\n";
    printUsage();
    return 2;
}
