/*
 * Reads the options of serve and check from an optional configuration file and the command line
 * into one Settings, then either runs the server or reports what it would run. read parses the
 * command line first; when --config is given it turns the file into arguments, merges them ahead
 * of the command-line ones and parses again, then validates ports, the bridge token, web limits
 * and the signing key. serve opens storage, registers the methods, starts a plain and an HTTPS web
 * host as configured, then the optional admin web server, and finally hands control to runRpcServe
 * with a setup callback that wires the callback channel. check opens storage the same way, prints
 * a summary and warns about files other users may read.
 */
#include "cli/ServeCommand.h"

#include "callback/CallbackRelay.h"
#include "cli/CommandLine.h"
#include "cli/FileModes.h"
#include "cli/ServerConfig.h"
#include "listener/BuiltinMethods.h"
#include "listener/DescriptorBudget.h"
#include "listener/MethodRegistry.h"
#include "listener/RpcServe.h"
#include "listener/RpcServer.h"
#include "listener/RpcServerOptions.h"
#include "methods/CallerCheck.h"
#include "methods/StandinMethods.h"
#include "signing/SigningKey.h"
#include "storage/Schema.h"
#include "storage/Storage.h"
#include "storage/StorageError.h"
#include "web/BridgePages.h"
#include "web/HealthPages.h"
#include "web/HttpServer.h"
#include "web/WebHost.h"

#include <QDebug>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using CommandLine::err;
using CommandLine::out;

namespace ServeCommand {

namespace {

// Shortest bridge token taken: guessing one must be out of reach.
constexpr qsizetype minBridgeToken = 24;

// One option of serve and check; the same list feeds each command-line parser and the set of names
// a configuration file may use.
struct OptionSpec
{
    QString name;
    QString description;
    QString valueName; // empty: an option without a value
    // Handed to QCommandLineParser, so value() returns it when the option is absent; read relies
    // on this for http-port, the web timeouts and limits and admin-listen, while options with no
    // default here come back empty when absent and are tested with isSet where that matters.
    QString defaultValue;
};

const QList<OptionSpec> &optionSpecs()
{
    // A function-local static, built on the first call and shared afterwards; the signing-key
    // description takes SigningKey::demoFolder() as it is at that first call.
    static const QList<OptionSpec> specs = {
        {u"db"_s, u"SQLite file or PostgreSQL URL."_s, u"path-or-url"_s, {}},
        {u"port"_s, u"Server-method port (default 9090; 0 picks a free one)."_s, u"port"_s, {}},
        {u"listen"_s, u"Address to listen on (default: all)."_s, u"address"_s, {}},
        {u"http-port"_s, u"Web host port, plain HTTP (default 8080; 0 = none)."_s, u"port"_s, u"8080"_s},
        {u"https-port"_s, u"Web host port with HTTPS (needs --tls-cert; default none)."_s, u"port"_s, {}},
        {u"package"_s, u"Installer served as /exe/OrvaneOtoSetup.exe."_s, u"file"_s, {}},
        {u"signing-key"_s,
         u"Private key the installer is signed with (default: the demo key in %1, when present; empty: no "
         "signature)."_s.arg(SigningKey::demoFolder()),
         u"file"_s,
         {}},
        {u"test-payments"_s,
         u"Let the web host's test payment page (/paylora.html) record card payments. Anyone who reaches the web "
         "host can then book payments: for demos and tests only."_s,
         {},
         {}},
        {u"max-frame"_s, u"Largest frame a client may send, in bytes (default 8 MiB)."_s, u"bytes"_s, {}},
        {u"max-pending"_s,
         u"Bytes of unfinished frames kept for all connections together (default 256 MiB)."_s,
         u"bytes"_s,
         {}},
        {u"max-pending-per-address"_s,
         u"Bytes of unfinished frames kept for the connections of one client address (default 64 MiB)."_s,
         u"bytes"_s,
         {}},
        {u"frame-timeout"_s, u"Seconds a frame may take to arrive once begun (default 30)."_s, u"seconds"_s, {}},
        {u"max-connections"_s, u"Connections served at the same time."_s, u"n"_s, {}},
        {u"max-per-address"_s, u"Connections served at the same time from one client address."_s, u"n"_s, {}},
        {u"workers"_s, u"Method calls running at the same time."_s, u"n"_s, {}},
        {u"tls-cert"_s,
         u"Certificate chain (PEM) for TLS on the server-method port and --https-port; clients on this machine may "
         "still talk plain to the server-method port."_s,
         u"file"_s,
         {}},
        {u"tls-key"_s, u"Private key (PEM, unencrypted) of --tls-cert."_s, u"file"_s, {}},
        {u"tls-only"_s, u"With TLS, refuse plain connections from this machine too."_s, {}, {}},
        {u"http-head-timeout"_s, u"Seconds a web request's line and headers may take to arrive (default 10)."_s,
         u"seconds"_s, u"10"_s},
        {u"http-request-timeout"_s,
         u"Seconds a whole web request may take to arrive, and its answer to be taken (default 30)."_s, u"seconds"_s,
         u"30"_s},
        {u"http-max-connections"_s, u"Web connections open at the same time (default 1024)."_s, u"n"_s, u"1024"_s},
        {u"http-max-per-address"_s, u"Web connections open at the same time from one client address (default 128)."_s,
         u"n"_s, u"128"_s},
        {u"admin-port"_s,
         u"Port of a separate web server for /metrics and /health (default: none, they are on the web host)."_s,
         u"port"_s,
         {}},
        {u"admin-listen"_s, u"Address of the admin web server (default 127.0.0.1)."_s, u"address"_s, u"127.0.0.1"_s},
        {u"bridge-token-file"_s,
         u"With --admin-port: file holding the token the distributor's books send (Authorization: Bearer) to load "
         "files (POST /import/KIND) and take the orders (GET /orders/new, POST /orders/N/transferred)."_s,
         u"file"_s,
         {}},
        {u"public-metrics"_s,
         u"Without --admin-port: serve /metrics on the public web host too (it shows order and call counts to "
         "anyone who reaches it)."_s,
         {},
         {}},
        {u"smtp"_s, u"SMTP relay that takes the customers' mails and requests."_s, u"host[:port]"_s, {}},
        {u"mail-folder"_s,
         u"Without --smtp: folder the mails and requests are written into as .eml files (default "
         "orvane-server/mail in the user's data folder)."_s,
         u"dir"_s,
         {}},
        {u"mail-from"_s, u"Sender address of those mails."_s, u"address"_s, {}},
        {u"mail-to"_s, u"Where those mails go (the distributor's mailbox)."_s, u"address"_s, {}},
        {u"legacy-login"_s,
         u"For clients that predate the sign-in on the server: BuyukGetir gives them the plain password kept for "
         "them. While it is off, the server forgets every such password at start."_s,
         {},
         {}},
    };
    return specs;
}

// Kept out of optionSpecs, so read never lists config among the names a configuration file accepts
// and a file cannot point to another file.
QCommandLineOption configOption()
{
    return {u"config"_s, u"Configuration file of these options (\"name = value\" lines); the command line wins."_s,
            u"file"_s};
}

// The options of serve and check, read from the configuration file and the command line and checked.
struct Settings
{
    // The parser the final values came from; serve and check pass it to CommandLine::openStorage,
    // so it travels with the settings instead of staying local to read.
    std::unique_ptr<QCommandLineParser> parser;
    RpcServerOptions rpc;
    int httpPort = 0;
    int httpsPort = 0;
    WebHost::Options web; // the plain one; the HTTPS one differs in port and TLS
    QHostAddress adminAddress;
    int adminPort = 0;      // 0: /metrics and /health are on the web host
    QByteArray bridgeToken; // empty: no bridge pages
    MailSettings mail;
    bool legacyLogin = false;
};

// read asks for a second parser after merging the configuration file instead of reusing the one
// that already parsed the bare command line.
std::unique_ptr<QCommandLineParser> newParser()
{
    auto parser = std::make_unique<QCommandLineParser>();
    for (const OptionSpec &option : optionSpecs())
        parser->addOption({option.name, option.description, option.valueName, option.defaultValue});
    parser->addOption(configOption());
    return parser;
}

// nullopt when the command stops with *exitCode (help, a wrong option, a bad value).
std::optional<Settings> read(const QString &command, const QStringList &args, int *exitCode)
{
    // The first parse sees the command line alone: it finds --config and stops on help or a wrong
    // option before any file is read.
    Settings settings;
    settings.parser = newParser();
    if (!CommandLine::parse(*settings.parser, command, args, exitCode))
        return std::nullopt;
    // all holds the arguments the options were finally parsed from; RpcServerOptions and
    // MailSettings parse it themselves below, so options from the file reach them too.
    QStringList all = args;
    if (settings.parser->isSet(u"config"_s)) {
        QList<ServerConfig::Option> known;
        for (const OptionSpec &option : optionSpecs())
            known.append({option.name, !option.valueName.isEmpty()});
        QString error;
        const std::optional<QStringList> fromFile =
            ServerConfig::read(settings.parser->value(u"config"_s), known, &error);
        if (!fromFile) {
            err() << error << '\n';
            *exitCode = 2;
            return std::nullopt;
        }
        // merged puts the file's options right after program and command, e.g. args
        // ["prog","serve","--port=1"] with file ["--port=2"] gives
        // ["prog","serve","--port=2","--port=1"]; QCommandLineParser::value returns the last value
        // given, so 1 wins.
        all = ServerConfig::merged(args, *fromFile);
        settings.parser = newParser();
        if (!CommandLine::parse(*settings.parser, command, all, exitCode))
            return std::nullopt;
    }
    const QCommandLineParser &parser = *settings.parser;
    // Prints the message, sets exit code 2 and yields nullopt, so each check below can return it
    // directly from read.
    const auto fail = [exitCode](const QString &what) {
        err() << what << '\n';
        *exitCode = 2;
        return std::nullopt;
    };
    if (parser.value(u"db"_s).isEmpty())
        return fail(u"%1 needs --db (or db = ... in the configuration file)"_s.arg(command));
    QString error;
    // mid(2) drops the program and command names, leaving only options for these parsers.
    if (!RpcServerOptions::parse(all.mid(2), &settings.rpc, &error))
        return fail(error);
    if (!MailSettings::parse(all.mid(2), &settings.mail, &error))
        return fail(error);
    // With neither an SMTP relay nor a folder, mails are written under the user's generic data
    // location.
    if (settings.mail.relay.host.isEmpty() && settings.mail.folder.isEmpty())
        settings.mail.folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/orvane-server/mail"_s;
    bool ok = false;
    // http-port defaults to "8080", so a value is always there; 0 turns the plain web host off.
    settings.httpPort = parser.value(u"http-port"_s).toInt(&ok);
    if (!ok || settings.httpPort < 0 || settings.httpPort > 65535)
        return fail(u"--http-port must be 0 to 65535"_s);

    // Checked after RpcServerOptions::parse so settings.rpc.tls reflects --tls-cert and --tls-key;
    // serve gives that same TLS setup to the HTTPS web host.
    if (parser.isSet(u"https-port"_s)) {
        settings.httpsPort = parser.value(u"https-port"_s).toInt(&ok);
        if (!ok || settings.httpsPort < 1 || settings.httpsPort > 65535)
            return fail(u"--https-port must be 1 to 65535"_s);
        if (!settings.rpc.tls)
            return fail(u"--https-port needs --tls-cert and --tls-key"_s);
    }
    if (parser.isSet(u"admin-port"_s)) {
        settings.adminPort = parser.value(u"admin-port"_s).toInt(&ok);
        if (!ok || settings.adminPort < 1 || settings.adminPort > 65535)
            return fail(u"--admin-port must be 1 to 65535"_s);
    }
    if (!settings.adminAddress.setAddress(parser.value(u"admin-listen"_s)))
        return fail(u"--admin-listen needs an IP address, such as 127.0.0.1"_s);
    if (parser.isSet(u"bridge-token-file"_s)) {
        // The books' endpoints live on the admin address alone, never on the public web host.
        if (settings.adminPort == 0)
            return fail(u"--bridge-token-file needs --admin-port"_s);
        QFile tokenFile(parser.value(u"bridge-token-file"_s));
        if (!tokenFile.open(QIODevice::ReadOnly))
            return fail(
                u"--bridge-token-file: cannot read %1: %2"_s.arg(tokenFile.fileName(), tokenFile.errorString()));
        // At most 4096 bytes are read and surrounding whitespace such as a trailing newline is
        // dropped; a 64-character hex token easily passes the 24-character minimum, a 20-character
        // one fails.
        settings.bridgeToken = tokenFile.read(4096).trimmed();
        if (settings.bridgeToken.size() < minBridgeToken)
            return fail(u"--bridge-token-file: the token must be at least %1 characters (openssl rand -hex 32 makes "
                        "one)"_s.arg(minBridgeToken));
    }

    settings.legacyLogin = parser.isSet(u"legacy-login"_s);
    WebHost::Options &web = settings.web;
    // Parses one option and keeps it only inside [lowest, highest]; non-numeric text fails like an
    // out-of-range number.
    const auto number = [&parser](const QString &name, int lowest, int highest) -> std::optional<int> {
        bool ok = false;
        const int value = parser.value(name).toInt(&ok);
        if (!ok || value < lowest || value > highest)
            return std::nullopt;
        return value;
    };
    const std::optional<int> headTimeout = number(u"http-head-timeout"_s, 1, 3600);
    const std::optional<int> requestTimeout = number(u"http-request-timeout"_s, 1, 3600);
    const std::optional<int> webConnections = number(u"http-max-connections"_s, 1, 65536);
    const std::optional<int> webPerAddress = number(u"http-max-per-address"_s, 1, 65536);
    if (!headTimeout || !requestTimeout)
        return fail(u"--http-head-timeout and --http-request-timeout need a number of seconds from 1 to 3600"_s);
    if (!webConnections || !webPerAddress)
        return fail(u"--http-max-connections and --http-max-per-address need a number from 1 to 65536"_s);
    web.headTimeout = std::chrono::seconds(*headTimeout);
    // The whole request never gets less time than its head: head 20 and request 10 give a request
    // timeout of 20 seconds.
    web.requestTimeout = std::chrono::seconds(std::max(*requestTimeout, *headTimeout));
    web.maxConnections = *webConnections;
    web.maxPerAddress = *webPerAddress;
    // Health pages go on the public web host only when there is no admin server, and /metrics
    // joins them there only with --public-metrics.
    web.healthPages = settings.adminPort == 0;
    web.metricsPage = web.healthPages && parser.isSet(u"public-metrics"_s);
    web.legacyLogin = settings.legacyLogin;
    // The web host listens on the same address as the server-method port; only its port differs.
    web.listenAddress = settings.rpc.listenAddress;
    web.port = quint16(settings.httpPort);
    // The installer may be put in place after the start: it is read when asked for.
    web.packagePath = parser.value(u"package"_s);
    web.testPayments = parser.isSet(u"test-payments"_s);
    // An explicit --signing-key wins even when empty, which means no signature; the demo key is
    // used only when the option is absent and its file exists.
    QString keyFile = parser.value(u"signing-key"_s);
    const QString demoKey = SigningKey::demoFolder() + u'/' + QLatin1String(SigningKey::privateFileName);
    if (!parser.isSet(u"signing-key"_s) && QFile::exists(demoKey))
        keyFile = demoKey;
    if (!keyFile.isEmpty()) {
        const std::optional<QByteArray> key = SigningKey::readPrivate(keyFile, &error);
        if (!key)
            return fail(u"--signing-key: "_s + error);
        web.signingKey = *key;
    }
    return settings;
}

QString portText(const RpcServerOptions &rpc)
{
    return u"%1:%2 (%3)"_s.arg(rpc.listenAddress.toString())
        .arg(rpc.port)
        .arg(!rpc.tls                ? u"plain TCP"_s
             : rpc.plainFromLoopback ? u"TLS; plain from this machine"_s
                                     : u"TLS only"_s);
}

// E.g. HTTP 8080 and HTTPS 8443 give "port 8080 (HTTP), port 8443 (HTTPS)"; both 0 give "off".
QString webText(const Settings &settings)
{
    QStringList ports;
    if (settings.httpPort > 0)
        ports.append(u"port %1 (HTTP)"_s.arg(settings.httpPort));
    if (settings.httpsPort > 0)
        ports.append(u"port %1 (HTTPS)"_s.arg(settings.httpsPort));
    return ports.isEmpty() ? u"off"_s : ports.join(u", "_s);
}

} // namespace

// Returns read's exit code for bad options, 1 when a web host or the admin server cannot listen,
// otherwise what runRpcServe returns.
int serve(const QStringList &args)
{
    int code = 0;
    std::optional<Settings> settings = read(u"serve"_s, args, &code);
    if (!settings)
        return code;
    installServerLogFormat();
    DescriptorBudget &descriptors = DescriptorBudget::instance();
    // The descriptor budget is configured from the worker count before storage is opened and any
    // listener starts.
    descriptors.configure(DescriptorBudget::reserveFor(settings->rpc.workers));

    std::unique_ptr<Storage> storage = CommandLine::openStorage(*settings->parser);
    MethodRegistry registry;
    registerBuiltinMethods(registry);
    registerAllMethods(registry, *storage, settings->mail, settings->legacyLogin);
    // With legacy login on, every start logs a warning; with it off, stored plain passwords are
    // dropped and a count is logged only when at least one was removed.
    if (settings->legacyLogin) {
        qWarning().noquote() << u"orvane-server: WARNING: "_s + legacyLoginWarning() +
                                    u"; turn --legacy-login off once every client signs in on the server"_s;
    } else if (const int dropped = storage->users().dropLegacyPasswords(); dropped > 0) {
        qInfo().noquote()
            << u"orvane-server: %1 plain password(s) kept for old clients removed (no --legacy-login)"_s.arg(dropped);
    }

    // The picture page and the home page go over plain HTTP, the request and payment pages over
    // HTTPS: with TLS the web host listens on both ports.
    std::vector<std::unique_ptr<WebHost>> webHosts;
    QString error;
    // Plain host first, then HTTPS; a port of 0 skips that host. The plain host gets the HTTPS
    // port to redirect to, which is 0 when no HTTPS port is set. Each host stays in webHosts, so
    // it lives until serve returns; returning 1 destroys the hosts already started.
    for (const auto &[port, tls] : {std::pair(settings->httpPort, false), std::pair(settings->httpsPort, true)}) {
        if (port == 0)
            continue;
        // Each host starts from the shared web options and overrides only its port and TLS or
        // redirect setting.
        WebHost::Options options = settings->web;
        options.port = quint16(port);
        if (tls)
            options.tls = settings->rpc.tls;
        else
            options.httpsRedirectPort = quint16(settings->httpsPort);
        webHosts.push_back(std::make_unique<WebHost>(*storage, options));
        if (!webHosts.back()->start(&error)) {
            qCritical().noquote() << error;
            return 1;
        }
    }
    // Options are given to HttpServer at construction, so the larger body size and upload timeout
    // for the bridge's imports must be set before admin is built.
    HttpServer::Options adminOptions;
    if (!settings->bridgeToken.isEmpty()) {
        // A catalogue of a quarter gigabyte takes minutes on a slow office line.
        adminOptions.limits.maxBodySize = BridgePages::maxImportBody;
        adminOptions.requestTimeout = BridgePages::uploadTimeout;
    }
    // Built even when adminPort is 0, but it only gets pages and listens when an admin port is
    // set.
    HttpServer admin(adminOptions);
    if (settings->adminPort > 0) {
        addHealthPages(admin, *storage, settings->legacyLogin, true);
        if (!settings->bridgeToken.isEmpty()) {
            new BridgePages(admin, *storage, settings->bridgeToken, &admin);
            qInfo().noquote() << u"orvane-server: the books load and take orders on the admin web server"_s;
        }
        if (!admin.listen(settings->adminAddress, quint16(settings->adminPort))) {
            qCritical().noquote() << u"The admin web server cannot listen on %1:%2"_s
                                         .arg(settings->adminAddress.toString())
                                         .arg(settings->adminPort);
            return 1;
        }
        qInfo().noquote()
            << u"/metrics and /health on %1:%2"_s.arg(settings->adminAddress.toString()).arg(settings->adminPort);
    }
    // Counts and descriptor figures feed the startup log lines below.
    const UserStore::Counts counts = storage->users().counts();
    qInfo().noquote() << u"orvane-server: %1 of %2 descriptors for connections"_s.arg(descriptors.capacity())
                             .arg(descriptors.descriptorLimit());
    qInfo().noquote()
        << u"orvane-server: database %1, server methods on %2, web host %3; %4 products, %5 accounts, %6 users"_s
               .arg(storage->database().url().describe(), portText(settings->rpc), webText(*settings))
               .arg(counts.products)
               .arg(counts.accounts)
               .arg(counts.users);
    qInfo().noquote() << u"orvane-server: customers' mails go to %1"_s.arg(
        settings->mail.relay.host.isEmpty()
            ? u"the folder "_s + settings->mail.folder
            : u"%1 through smtp://%2:%3"_s.arg(settings->mail.to, settings->mail.relay.host)
                  .arg(settings->mail.relay.port));
    // Copied into a local so both lambdas capture a plain bool rather than the settings.
    const bool legacyLogin = settings->legacyLogin;
    // The setup callback gets the running RpcServer, installs the subscriber resolver and starts
    // the callback relay; it hands the relay back to runRpcServe, or nullptr when the relay cannot
    // start.
    return runRpcServe(settings->rpc, registry, [&storage, legacyLogin](RpcServer &server) -> std::unique_ptr<QObject> {
        // storage is captured by reference to serve's unique_ptr, which stays alive while
        // runRpcServe runs inside serve.
        server.callbacks().setResolver(
            [&storage, legacyLogin](const QString &machine, int account,
                                    const QString &token) -> std::optional<CallbackSubscriber> {
                // A StorageError while checking the subscriber is logged and the resolver answers
                // nullopt instead of letting the exception escape into the server.
                try {
                    return CallerCheck::subscriber(*storage, machine, account, token, legacyLogin);
                } catch (const StorageError &e) {
                    // Still subscribed: it hears what goes to everybody until it subscribes again.
                    qWarning().noquote() << u"callback channel: cannot tell who subscribes: "_s + e.message();
                }
                return std::nullopt;
            });
        // The relay joins storage's database connection to the server's callback channel.
        auto relay = std::make_unique<CallbackRelay>(storage->database(), server.callbacks());
        QString error;
        if (!relay->start(&error)) {
            qCritical().noquote() << u"callback channel: "_s + error;
            return nullptr;
        }
        return relay;
    });
}

// Returns read's exit code for bad options; once options are read and storage opens it prints the
// summary and returns 0, even when files are too open.
int check(const QStringList &args)
{
    int code = 0;
    std::optional<Settings> settings = read(u"check"_s, args, &code);
    if (!settings)
        return code;
    std::unique_ptr<Storage> storage = CommandLine::openStorage(*settings->parser);
    const UserStore::Counts counts = storage->users().counts();
    out() << "Configuration is valid.\n"
          << "  database:       " << storage->database().url().describe() << ", schema version "
          << Schema::knownVersion() << ", " << counts.products << " products, " << counts.accounts << " accounts, "
          << counts.users << " users\n"
          << "  server methods: " << portText(settings->rpc) << '\n'
          << "  web host:       " << webText(*settings) << '\n'
          << "  login:          "
          << (settings->legacyLogin ? QString(u"LEGACY: "_s + legacyLoginWarning()) : u"signed in on the server"_s)
          << '\n'
          << "  metrics/health: "
          << (settings->adminPort > 0
                  ? u"%1:%2"_s.arg(settings->adminAddress.toString()).arg(settings->adminPort)
                  : (settings->httpPort > 0 || settings->httpsPort > 0 ? u"on the web host"_s : u"off"_s))
          << '\n';
    const DatabaseUrl &url = storage->database().url();
    // Only SQLite has a database file to check; for PostgreSQL an empty path is passed, so only
    // the mail folder is examined.
    const QStringList open =
        FileModes::tooOpen(url.kind == DatabaseUrl::Kind::Sqlite ? url.path : QString(), settings->mail.folder);
    if (open.isEmpty()) {
        out() << "  files:          readable by their owner only\n";
    } else {
        // Each entry already names the path and its mode, as FileModes::tooOpen words it.
        for (const QString &file : open)
            out() << "  WARNING: other users may read " << file << "; chmod go= it\n";
    }
    return 0;
}

} // namespace ServeCommand
