// "Hepsini Seç" on a 200-line basket: one SepetSecimGuncelle per line, each on a fresh clone of the
// main connection (clone, connect, greet, prepare, execute, close). Measured in the same run against
// what it is made of:
//   - the connect (clone, open with greeting, close) alone, 200 times;
//   - the connect plus the prepare of the command, 200 times;
//   - the 200 executes alone, on one open connection with one prepared command (the floor).
// The ratios say which share of "tick all" goes to connecting and preparing.
#include "basket/Sepet.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/rpc/ServerMethodCommand.h"
#include "platform/table/MemoryTable.h"
#include "server/BaglantiKur.h"
#include "server/ServerCall.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"
#include "support/DemoBackend.h"
#include "support/RatioReporting.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int basketLines = 200;
const QString tickCommand = u"TServerMethods1.SepetSecimGuncelle"_s;

// Built by main while the application object lives.
struct Setup
{
    DemoBackend backend;
    ServerConnection bagc;
    TSonucBilgisi sbilgi;
    // What the main window gives the basket: its pages and search bar.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<Sepet> basket;
    QList<int> lineIds;
};

Setup *setup = nullptr;

void tickAll(benchmark::State &state)
{
    int value = 1;
    for (auto _ : state) {
        if (value == 1)
            setup->basket->HepsiniSec();
        else
            setup->basket->SecimleriKaldir();
        if ((setup->basket->toplam().genel > 0) != (value == 1)) {
            state.SkipWithError("the ticks did not reach the totals");
            break;
        }
        value = 1 - value;
    }
    state.counters["calls"] = basketLines;
}

void connectOnly(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 0; i < basketLines; ++i) {
            std::unique_ptr<ServerConnection> clone = setup->bagc.clone();
            if (!BaglantiKur(*clone, false)) {
                state.SkipWithError("no connection");
                return;
            }
            clone->close();
        }
    }
}

void connectAndPrepare(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 0; i < basketLines; ++i) {
            std::unique_ptr<ServerConnection> clone = setup->bagc.clone();
            if (!BaglantiKur(*clone, false)) {
                state.SkipWithError("no connection");
                return;
            }
            ServerMethodCommand command(*clone, tickCommand);
            command.prepare();
            clone->close();
        }
    }
}

// The floor: the same 200 calls with nothing around them.
void executesOnOneConnection(benchmark::State &state)
{
    std::unique_ptr<ServerConnection> clone = setup->bagc.clone();
    if (!BaglantiKur(*clone, false)) {
        state.SkipWithError("no connection");
        return;
    }
    ServerMethodCommand command(*clone, tickCommand);
    command.prepare();
    int value = 1;
    for (auto _ : state) {
        for (int id : std::as_const(setup->lineIds))
            command.execute({RpcValue::int32(id), RpcValue::int32(value)});
        value = 1 - value;
    }
    clone->close();
}

bool prepare(Setup &s)
{
    if (!s.backend.create(basketLines + 50) || !s.backend.serve())
        return false;
    s.bagc.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    s.bagc.setParam(ServerConnection::portKey(), QString::number(s.backend.port()));

    // The demo customer, with one basket line per product.
    const bool ok =
        DemoBackend::signIn(s.bagc, s.sbilgi) &&
        ServerCall::call(s.bagc,
                         [&s](TServerMethods1Client &p) {
                             p.SepetHepsiniSil(ServerCall::kopya(s.sbilgi));
                             for (int product = 1; product <= basketLines; ++product)
                                 p.SepetEkle2(ServerCall::kopya(s.sbilgi), s.sbilgi.CARINO(), product, u"KOD"_s,
                                              u"AD"_s, 1, 20, 1, 0, s.sbilgi.Sirano(), 0, 0, 0, 0);
                         },
                         {.rapor = false})
            .ok();
    if (!ok)
        return false;

    s.window = std::make_unique<QWidget>();
    ScreenContext ekran;
    ekran.anaPencere = s.window.get();
    ekran.bagc = &s.bagc;
    ekran.sbilgi = &s.sbilgi;
    ekran.sayfalar = new PageArea(s.window.get());
    ekran.aramaCubugu = new SearchBar(s.window.get());
    s.basket = std::make_unique<Sepet>(ekran, ekran.sayfalar->sayfa(Sayfa::Sepet));
    s.basket->SepetYenile();
    const MemoryTable &sepet = s.basket->sepet();
    for (int row = 0; row < sepet.rowCount(); ++row)
        s.lineIds.append(sepet.value(row, u"SIRANO"_s).toInt());
    return s.lineIds.size() == basketLines;
}

} // namespace

BENCHMARK(tickAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(repeated);
BENCHMARK(connectOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(repeated);
BENCHMARK(connectAndPrepare)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(repeated);
BENCHMARK(executesOnOneConnection)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(repeated);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup s;
    if (!prepare(s)) {
        std::fprintf(stderr, "bench_basket: could not build the 200-line basket\n");
        return 1;
    }
    setup = &s;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    printRatio("tick all (200 calls) against the bare executes", "tickAll", "executesOnOneConnection");
    printRatio("connect share of tick all", "connectOnly", "tickAll");
    printRatio("connect and prepare share of tick all", "connectAndPrepare", "tickAll");
    setup = nullptr;
    s.basket.reset();
    s.window.reset();
    benchmark::Shutdown();
    return 0;
}
