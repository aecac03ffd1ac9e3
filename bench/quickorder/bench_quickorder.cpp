// A quick order of 5,000 lines, checked and added, end to end from the client (background call path:
// clone, connect, the batch calls of 1,000 lines, JSON both ways) against the server's own work for
// the same lines (the look-up, the pricing and the one-transaction add straight on the storage).
// Then the SQL statements one added line costs, into an empty basket and into a basket that already
// holds 5,000 lines: the two must be the same.
#include "basket/HizliSiparisCagrilari.h"
#include "methods/BasketOffer.h"
#include "methods/CallerCheck.h"
#include "platform/rpc/ServerConnection.h"
#include "records/TSonucBilgisi.h"
#include "server/ServerCall.h"
#include "storage/Sql.h"
#include "storage/Storage.h"
#include "support/DemoBackend.h"
#include "support/RatioReporting.h"

#include <QCoreApplication>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int orderLines = 5000;

struct Setup
{
    DemoBackend backend;
    ServerConnection bagc;
    TSonucBilgisi sbilgi;
    QStringList codes;      // the first orderLines products' codes
    QStringList otherCodes; // the next orderLines products' codes
};

Setup *setup = nullptr;

void emptyBasket()
{
    setup->backend.storage().basket().removeAll(setup->sbilgi.CARINO());
}

void clientEndToEnd(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyBasket();
        state.ResumeTiming();
        auto found = HizliSiparisCagrilari::coz(setup->bagc, setup->sbilgi, setup->codes, {.rapor = false});
        if (!found.ok()) {
            state.SkipWithError("check failed");
            return;
        }
        QList<HizliSiparisSatiri> lines;
        for (const QList<HizliSiparisAdayi> &candidates : found.value()) {
            HizliSiparisSatiri line;
            line.secilen = candidates.value(0).stokno;
            line.miktar = 2;
            lines.append(line);
        }
        // A key per round: the same key again would be answered without adding.
        const auto added = HizliSiparisCagrilari::ekle(
            setup->bagc, setup->sbilgi, lines, QUuid::createUuid().toString(QUuid::WithoutBraces), {.rapor = false});
        if (!added.ok() || added.value().nedenler.count(QString()) != orderLines) {
            state.SkipWithError("add failed");
            return;
        }
    }
    state.counters["lines"] = orderLines;
}

// The same look-up and add without client, network or JSON.
QList<NewBasketLine> serverLines(const QStringList &codes)
{
    Storage &storage = setup->backend.storage();
    CallContext signedIn;
    signedIn.user = std::make_shared<const SessionUser>(*storage.users().byId(setup->sbilgi.Sirano()));
    const Caller caller = CallerCheck::resolve(storage, signedIn, setup->sbilgi, setup->sbilgi.CARINO());
    const CatalogueStore::DiscountTable discounts = storage.catalogue().discounts(caller.accountId);
    QList<NewBasketLine> lines;
    for (const QList<Product> &found : storage.catalogue().resolve(codes))
        lines.append(BasketOffer::line(found.value(0), discounts, caller, 2));
    return lines;
}

void serverOwnWork(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyBasket();
        state.ResumeTiming();
        const QList<NewBasketLine> lines = serverLines(setup->codes);
        setup->backend.storage().basket().addMany(setup->sbilgi.CARINO(), lines);
    }
    state.counters["lines"] = orderLines;
}

// Statements per added line for 1,000 lines, into a basket that holds `already` lines.
double statementsPerLine(int already)
{
    emptyBasket();
    BasketStore &basket = setup->backend.storage().basket();
    if (already > 0)
        basket.addMany(setup->sbilgi.CARINO(), serverLines(setup->otherCodes.mid(0, already)));
    const QList<NewBasketLine> lines = serverLines(setup->codes.mid(0, 1000));
    const quint64 before = Sql::statementsRun();
    basket.addMany(setup->sbilgi.CARINO(), lines);
    return double(Sql::statementsRun() - before) / lines.size();
}

bool prepare(Setup &s)
{
    if (!s.backend.create(2 * orderLines + 100) || !s.backend.serve())
        return false;
    s.bagc.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    s.bagc.setParam(ServerConnection::portKey(), QString::number(s.backend.port()));
    const bool ok = DemoBackend::signIn(s.bagc, s.sbilgi);
    if (!ok)
        return false;
    Sql query(s.backend.storage().database().connection(), u"SELECT code FROM products ORDER BY id LIMIT ?"_s);
    query.bind(2 * orderLines).exec();
    while (query.next())
        (s.codes.size() < orderLines ? s.codes : s.otherCodes).append(query.value(0).toString());
    return s.otherCodes.size() == orderLines;
}

} // namespace

BENCHMARK(clientEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(repeated);
BENCHMARK(serverOwnWork)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(repeated);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup s;
    if (!prepare(s)) {
        std::fprintf(stderr, "bench_quickorder: could not build the demo database\n");
        return 1;
    }
    setup = &s;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    printRatio("5,000 lines checked and added, client end to end against the server's own work", "clientEndToEnd",
               "serverOwnWork");
    const double empty = statementsPerLine(0);
    const double full = statementsPerLine(orderLines);
    std::printf("SQL statements per added line: %.2f into an empty basket, %.2f into a basket of %d lines%s\n", empty,
                full, orderLines, empty == full ? "" : "  <-- grows with the basket");
    setup = nullptr;
    benchmark::Shutdown();
    return empty == full ? 0 : 1;
}
