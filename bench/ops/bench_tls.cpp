// What TLS costs the client's call pattern, measured in the same run: one EchoString call on a fresh
// connection (connect, handshake, greeting, preparation and execution, close) over TLS against the
// same call over plain TCP, both to the same in-process server; and the same on an open connection,
// where only the record encryption remains.
#include "listener/BuiltinMethods.h"
#include "listener/InProcessRpcServer.h"
#include "listener/MethodRegistry.h"
#include "platform/net/TlsSetup.h"
#include "platform/rpc/ServerConnection.h"
#include "server/TServerMethods1Client.h"
#include "support/RatioReporting.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

quint16 g_port = 0;
QString g_caFile;

// Built once as a function-local static and compared against the same object the call sent. It
// holds non-ASCII letters, so a reply only matches when every character comes back unchanged.
const QString &echoText()
{
    static const QString text = u"Fren balatası ön takım — Şahinler Otomotiv, İstanbul"_s;
    return text;
}

// Only sets parameters and leaves the connection closed, so each caller decides where open() falls
// relative to the timed loop. Both variants get the CA file; only the tls key, "1" or "0", tells
// them apart.
std::unique_ptr<ServerConnection> connection(bool tls)
{
    auto c = std::make_unique<ServerConnection>();
    c->setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    c->setParam(ServerConnection::portKey(), QString::number(g_port));
    c->setParam(ServerConnection::tlsKey(), tls ? u"1"_s : u"0"_s);
    c->setParam(ServerConnection::tlsCaFileKey(), g_caFile);
    return c;
}

// A proxy is built per call over the given connection. The result is true only when the server
// returns exactly the text that was sent.
bool echo(ServerConnection &c)
{
    TServerMethods1Client proxy(&c);
    return proxy.EchoString(echoText()) == echoText();
}

// The connection is closed before the result is checked, so a failing iteration never leaves it
// open when the loop breaks.
void freshConnection(benchmark::State &state, bool tls)
{
    std::unique_ptr<ServerConnection> c = connection(tls);
    for (auto _ : state) {
        c->open();
        const bool ok = echo(*c);
        c->close();
        if (!ok) {
            state.SkipWithError("EchoString answered something else");
            break;
        }
    }
}

// The connection is opened once, outside the timed loop, so only the per-call cost is measured.
// For TLS that cost includes the encryption of each record, but not the handshake.
void openConnection(benchmark::State &state, bool tls)
{
    std::unique_ptr<ServerConnection> c = connection(tls);
    c->open();
    for (auto _ : state) {
        if (!echo(*c)) {
            state.SkipWithError("EchoString answered something else");
            break;
        }
    }
    c->close();
}

// Each iteration opens, calls and closes, so the TLS variant pays a full handshake every time,
// while the plain variant pays only the TCP connect and greeting.
void tlsFreshConnection(benchmark::State &state)
{
    freshConnection(state, true);
}
void plainFreshConnection(benchmark::State &state)
{
    freshConnection(state, false);
}
void tlsOpenConnection(benchmark::State &state)
{
    openConnection(state, true);
}
void plainOpenConnection(benchmark::State &state)
{
    openConnection(state, false);
}

// Runs openssl found on the PATH and waits up to 60 s. The result is false when the process cannot
// start, does not finish in time or exits with a nonzero code.
bool openssl(const QStringList &arguments)
{
    QProcess process;
    process.start(u"openssl"_s, arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

} // namespace

// Real time is measured because the call spends its time waiting on sockets, not on this thread's
// CPU.
BENCHMARK(tlsFreshConnection)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(repeated);
BENCHMARK(plainFreshConnection)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(repeated);
BENCHMARK(tlsOpenConnection)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(repeated);
BENCHMARK(plainOpenConnection)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(repeated);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // A self-signed certificate for 127.0.0.1, trusted by the client as its own authority.
    QTemporaryDir folder;
    // QTemporaryDir removes the folder when main returns. The certificate is self-signed, so the
    // same file is both the server's certificate and the client's trusted authority.
    g_caFile = folder.filePath(u"server.pem"_s);
    const QString key = folder.filePath(u"server.key"_s);
    if (!openssl({u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s,
                  u"-nodes"_s, u"-keyout"_s, key, u"-out"_s, g_caFile, u"-days"_s, u"1"_s, u"-subj"_s,
                  u"/CN=localhost"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s})) {
        std::fprintf(stderr, "openssl could not make a test certificate\n");
        return 1;
    }
    MethodRegistry registry;
    registerBuiltinMethods(registry);
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free port; it is read back with server.port() once the server
    // listens.
    options.port = 0;
    QString error;
    // An empty result means the certificate or key could not be loaded, and the reason is in
    // error.
    options.tls = TlsSetup::serverConfiguration(g_caFile, key, &error);
    if (!options.tls) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Loopback clients may talk plain to a TLS port: one server serves both variants.
    InProcessRpcServer server(registry, options);
    if (!server.isListening()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    g_port = server.port();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    // Each ratio compares a TLS run with the plain run of the same connection pattern, so the two
    // ratios separate the handshake's cost from the cost of record encryption.
    printRatio("EchoString, fresh connection per call, TLS", "tlsFreshConnection", "plainFreshConnection");
    printRatio("EchoString on an open connection, TLS", "tlsOpenConnection", "plainOpenConnection");
    return 0;
}
