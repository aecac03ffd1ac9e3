// The previous orders of an account with 5,000 orders of 20 lines each, measured in the same run
// against the server's own work:
//   - the list load end to end (background step, clone, call, packet, table, grid) against the
//     server's query alone, and against the query with its packet;
//   - the order detail window's opening (lines and footer over the main connection, totals, footer
//     shown) against the server's queries for one order's lines and footer.
#include "account/OncekiSiparisler.h"
#include "account/Tayrinti_siparis.h"
#include "methods/OrderTables.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/table/MemoryTable.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"
#include "support/DemoBackend.h"
#include "support/RatioReporting.h"

#include <QApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The benchmarks check these counts: the list must hold exactly orderCount rows, and the detail
// window exactly linesPerOrder lines. fillOrders must keep inserting these amounts.
constexpr int orderCount = 5000;
constexpr int linesPerOrder = 20;

// Exactly one instance lives in main. list and the screen context point into bagc, sbilgi and
// window, so main resets list before window, and both before s ends.
struct Setup
{
    DemoBackend backend;
    ServerConnection bagc;
    TSonucBilgisi sbilgi;
    std::unique_ptr<QWidget> window;
    ScreenContext ekran;
    std::unique_ptr<OncekiSiparisler> list;
    // Id of the middle order, the one with n == 2500 in fillOrders. It stays 0 when filling did
    // not reach it, and then prepare fails.
    int sampleOrder = 0;
};

Setup *setup = nullptr;

// OncekilerYukle starts a background load. The loop pumps events until yukleniyor reports the load
// has ended, then checks that all 5,000 rows arrived.
void listEndToEnd(benchmark::State &state)
{
    OncekiSiparisler &list = *setup->list;
    for (auto _ : state) {
        list.OncekilerYukle();
        // WaitForMoreEvents blocks until an event arrives rather than spinning, so the waiting
        // does not compete with the load for CPU.
        while (list.yukleniyor())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (list.ONCEKILER().rowCount() != orderCount) {
            state.SkipWithError("the list is not complete");
            break;
        }
    }
}

// The storage query alone, with no connection, packet or widget, is the floor for the list.
void listQueryOnly(benchmark::State &state)
{
    for (auto _ : state) {
        const QList<OrderSummary> orders = setup->backend.storage().orderHistory().orders(setup->sbilgi.CARINO());
        benchmark::DoNotOptimize(orders.size());
    }
}

// Adds the encoding of the orders into a table packet to the query, separating the packet's cost
// from the transport and client side.
void listQueryAndPacket(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray packet =
            OrderTables::orders(setup->backend.storage().orderHistory().orders(setup->sbilgi.CARINO()));
        benchmark::DoNotOptimize(packet.size());
    }
}

// The window is created as a child of the setup window on each iteration and destroyed at the end
// of it. Lines and footer are fetched through the list, over the main connection, and then
// SepetHesapla computes the totals.
void detailOpen(benchmark::State &state)
{
    OncekiSiparisler &list = *setup->list;
    for (auto _ : state) {
        Tayrinti_siparis window(askSavePath, setup->window.get());
        if (!list.SiparisSatirlariGetir(window.sepet(), setup->sampleOrder) ||
            !list.SiparisDipGetir(window.asagi(), setup->sampleOrder) || window.sepet().rowCount() != linesPerOrder) {
            state.SkipWithError("no detail");
            break;
        }
        window.SepetHesapla();
    }
}

void detailQueriesOnly(benchmark::State &state)
{
    Storage &storage = setup->backend.storage();
    for (auto _ : state) {
        // The same two queries the detail needs, one order's lines and its footer, issued straight
        // on the storage.
        const QList<OrderLineRow> lines = storage.orderHistory().lines(setup->sbilgi.CARINO(), setup->sampleOrder);
        const std::optional<OrderFooter> footer = storage.orders().footer(setup->sampleOrder);
        benchmark::DoNotOptimize(lines.size());
        benchmark::DoNotOptimize(footer.has_value());
    }
}

// 5,000 orders of 20 lines for the account, spread over two years.
bool fillOrders(Storage &storage, int accountId)
{
    // All 5,000 orders and 100,000 lines go in one transaction, committed only after the last
    // line.
    Transaction transaction(storage.database());
    const QSqlDatabase &db = transaction.db();
    // The statement is prepared once and rebound for each order. RETURNING id lets Sql::scalar
    // hand back the new order's id for its lines.
    Sql order(db, u"INSERT INTO orders (account_id, created_at, delivery_id, cargo_kind_id, cargo_company_id, "
                  "customer_note, our_note, state, gross, discount, vat_amount, net) "
                  "VALUES (?, ?, 1, 1, 1, 'Not', 'Alındı', ?, 2000, 200, 360, 1800) RETURNING id"_s);
    Sql line(db, u"INSERT INTO order_lines (order_id, line_no, product_id, barcode, name, quantity, delivered, vat, "
                 "unit_price, rate1, gross, discount, vat_amount, net) "
                 "VALUES (?, ?, ?, 'KOD', 'ÜRÜN', 2, 1, 20, 50, 10, 100, 10, 18, 90)"_s);
    // Orders start 730 days back and are spaced 12,000 s apart. 5,000 × 12,000 s = 60,000,000 s,
    // about 694 days, so every order falls before now.
    const QDateTime start = QDateTime::currentDateTime().addDays(-730);
    for (int n = 0; n < orderCount; ++n) {
        // The state cycles through 2 to 7: n = 0 gives 2, and n = 5 gives 7.
        order.bind(accountId).bind(start.addSecs(qint64(n) * 12000).toString(Qt::ISODate)).bind(2 + n % 6);
        const int id = Sql::scalar(order).toInt();
        for (int l = 1; l <= linesPerOrder; ++l)
            line.bind(id).bind(l).bind(1 + (n * linesPerOrder + l) % 1000).exec();
        if (n == orderCount / 2)
            setup->sampleOrder = id;
    }
    transaction.commit();
    return true;
}

bool prepare(Setup &s)
{
    if (!s.backend.create(1000) || !s.backend.serve())
        return false;
    s.bagc.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    s.bagc.setParam(ServerConnection::portKey(), QString::number(s.backend.port()));
    const bool ok = DemoBackend::signIn(s.bagc, s.sbilgi);
    if (!ok)
        return false;
    // Only the bench's orders: the demo history of the account goes.
    Sql::run(s.backend.storage().database().connection(),
             u"DELETE FROM order_lines WHERE order_id IN (SELECT id FROM orders WHERE account_id = "_s +
                 QString::number(s.sbilgi.CARINO()) + u")"_s);
    // Lines are deleted before their orders, so no line is left pointing at a removed order id.
    Sql::run(s.backend.storage().database().connection(),
             u"DELETE FROM orders WHERE account_id = "_s + QString::number(s.sbilgi.CARINO()));
    if (!fillOrders(s.backend.storage(), s.sbilgi.CARINO()))
        return false;

    // PageArea and SearchBar are created as Qt children of the window, so they are destroyed with
    // it.
    s.window = std::make_unique<QWidget>();
    s.ekran.anaPencere = s.window.get();
    s.ekran.bagc = &s.bagc;
    s.ekran.sbilgi = &s.sbilgi;
    s.ekran.sayfalar = new PageArea(s.window.get());
    s.ekran.aramaCubugu = new SearchBar(s.window.get());
    s.ekran.bekleme = std::chrono::milliseconds(10);
    // The list is bound to the page for previous orders inside the page area.
    s.list = std::make_unique<OncekiSiparisler>(s.ekran, s.ekran.sayfalar->sayfa(Sayfa::OncekiSiparisler));
    // Succeeds only when fillOrders set sampleOrder.
    return s.sampleOrder > 0;
}

} // namespace

BENCHMARK(listEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(repeated);
// CPU time is used here because only this thread works. The end-to-end benchmarks use real time
// because they wait on events and the connection.
BENCHMARK(listQueryOnly)->Unit(benchmark::kMillisecond)->Apply(repeated);
BENCHMARK(listQueryAndPacket)->Unit(benchmark::kMillisecond)->Apply(repeated);
BENCHMARK(detailOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(repeated);
BENCHMARK(detailQueriesOnly)->Unit(benchmark::kMillisecond)->Apply(repeated);

int main(int argc, char **argv)
{
    // The offscreen platform is used unless one is already set, so widgets can be created without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup s;
    setup = &s;
    if (!prepare(s)) {
        std::fprintf(stderr, "bench_orders: could not build the 5,000 orders\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    printRatio("previous orders (5,000) end to end against the server's query", "listEndToEnd", "listQueryOnly");
    printRatio("previous orders (5,000) end to end against query and packet", "listEndToEnd", "listQueryAndPacket");
    printRatio("order detail (20 lines) opening against the server's queries", "detailOpen", "detailQueriesOnly");
    setup = nullptr;
    // The list is released before the window that owns its page.
    s.list.reset();
    s.window.reset();
    benchmark::Shutdown();
    return 0;
}
