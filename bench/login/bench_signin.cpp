// What signing in on the server costs: one call on a signed-in connection (the token in the
// greeting, the session and the caller's reach checked before the method) against the same call as
// old clients make it (the record's password checked, no token), measured in the same run on the
// same demo database, each on a connection kept open; and the sign-in itself (the typed password
// checked against its Argon2id hash).
#include "listener/InProcessRpcServer.h"
#include "methods/StandinMethods.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/table/TablePacket.h"
#include "records/TSonucBilgisi.h"
#include "server/TServerMethods1Client.h"
#include "support/DemoBackend.h"
#include "support/RatioReporting.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString machine = u"DEMO-DEMO"_s;

struct Setup
{
    DemoBackend backend;
    MethodRegistry legacyRegistry;
    std::unique_ptr<InProcessRpcServer> legacyServer;
    TSonucBilgisi record; // as the signed-in client holds it
    QString token;
    double firstSignInMs = 0; // the password checked against its hash, not yet known to the server
};

Setup *setup = nullptr;

std::unique_ptr<ServerConnection> connectTo(quint16 port, const QString &token)
{
    auto connection = std::make_unique<ServerConnection>();
    connection->setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    connection->setParam(ServerConnection::portKey(), QString::number(port));
    connection->setParam(ServerConnection::sessionTokenKey(), token);
    connection->open();
    return connection;
}

// The counters of the page headers: a call that names the account it acts for.
void countersCalls(benchmark::State &state, quint16 port, const QString &token)
{
    const std::unique_ptr<ServerConnection> connection = connectTo(port, token);
    TServerMethods1Client proxy(connection.get());
    for (auto _ : state) {
        auto copy = std::make_unique<TSonucBilgisi>();
        copy->Kopyala(setup->record);
        TableReader *counters = proxy.BalonGetir(std::move(copy));
        if (!counters || !counters->next()) {
            state.SkipWithError("no counters");
            break;
        }
    }
}

void callSignedIn(benchmark::State &state)
{
    countersCalls(state, setup->backend.port(), setup->token);
}

void callAsBefore(benchmark::State &state)
{
    countersCalls(state, setup->legacyServer->port(), QString());
}

// A sign-in of a password the server has checked before.
void signIn(benchmark::State &state)
{
    const std::unique_ptr<ServerConnection> connection = connectTo(setup->backend.port(), QString());
    TServerMethods1Client proxy(connection.get());
    const QString password = setup->record.SIFRE();
    for (auto _ : state) {
        QString token;
        proxy.OturumAc(machine, setup->record.ADI(), password, token);
        state.PauseTiming();
        proxy.OturumKapat(token);
        state.ResumeTiming();
    }
}

bool prepare(Setup &s)
{
    if (!s.backend.create(200) || !s.backend.serve())
        return false;
    registerAllMethods(s.legacyRegistry, s.backend.storage(), {}, true);
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.port = 0;
    s.legacyServer = std::make_unique<InProcessRpcServer>(s.legacyRegistry, options);
    ServerConnection signing;
    signing.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    signing.setParam(ServerConnection::portKey(), QString::number(s.backend.port()));
    QElapsedTimer first;
    first.start();
    if (!s.legacyServer->isListening() || !DemoBackend::signIn(signing, s.record))
        return false;
    s.firstSignInMs = double(first.nsecsElapsed()) / 1e6;
    s.token = signing.param(ServerConnection::sessionTokenKey());
    return true;
}

} // namespace

BENCHMARK(callSignedIn)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(repeated);
BENCHMARK(callAsBefore)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(repeated);
BENCHMARK(signIn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Apply(repeated);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup s;
    setup = &s;
    if (!prepare(s)) {
        std::fprintf(stderr, "bench_signin: could not sign the demo customer in\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    printRatio("a call on a signed-in connection against the same call as before", "callSignedIn", "callAsBefore");
    // Later sign-ins with the same password are answered from the server's memory of it.
    std::printf("first sign-in of the demo user (record, Argon2id check, session): %.1f ms\n", s.firstSignInMs);
    setup = nullptr;
    benchmark::Shutdown();
    return 0;
}
