// Search latency against a primary-key lookup measured in the same run, and order throughput of 16
// clients, each on its own TCP connection through the client's proxy, against one client and
// against the same transactions run by 16 threads straight on the database; on SQLite (and
// PostgreSQL when ORVANE_TEST_PG is set).
//   bench_standin [--products N] [--keep FOLDER] [benchmark options]
// --keep keeps the generated databases (FOLDER/bench-N.sqlite, PostgreSQL database orvane_bench_N)
// and uses them again on the next run with the same N, instead of writing a million products anew.
#include "demo/DemoData.h"
#include "listener/InProcessRpcServer.h"
#include "listener/MethodRegistry.h"
#include "listener/RpcServe.h"
#include "methods/CallerCheck.h"
#include "methods/ProductTable.h"
#include "methods/StandinMethods.h"
#include "platform/rpc/ServerConnection.h"
#include "records/RecordJson.h"
#include "records/TSonucBilgisi.h"
#include "server/ServerMethodCatalogue.h"
#include "server/TServerMethods1Client.h"
#include "storage/Sql.h"
#include "storage/Storage.h"
#include "storage/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Also the only thread count recordRate keeps a rate from.
constexpr int orderThreads = 16;

// One database under test. Every benchmark registered for it holds a reference to it, so it must
// outlive RunSpecifiedBenchmarks; main clears backends only afterwards.
struct Backend
{
    // Prefix of the benchmark names and key into baselines and orderRates, e.g. "sqlite" or
    // "postgres".
    QString name;
    // Kept so that each thread of the direct benchmark can open its own Storage on the same
    // database.
    QString url;
    std::unique_ptr<Storage> storage;
    MethodRegistry registry;
    std::unique_ptr<InProcessRpcServer> server;
    std::vector<TSonucBilgisi> sessions; // one customer per order thread
    std::vector<QString> tokens;         // and his session's token
    int products = 0;
};

// The baseline benchmark fills this and the search benchmarks of the same backend read it, so
// their ratio appears only when the baseline ran before them.
std::map<std::string, double> baselines; // backend → median microseconds of the key lookup
// Guards both baselines and orderRates, since the order benchmarks call recordRate from 16 threads
// at once.
std::mutex baselineMutex;
// Keys are "<backend>/server" and "<backend>/direct"; main prints their ratio only when both
// exist.
std::map<std::string, double> orderRates; // benchmark name → orders per second, for the closing ratio

// Runs a server method in this process with no connection. It looks the method up by name in the
// catalogue (the result is dereferenced, so the name must be there), takes the handler the
// registry holds for it, and calls it with a context carrying only the token.
QList<RpcValue> call(Backend &b, const QString &method, const QList<RpcValue> &args, const QString &token = {})
{
    const ServerMethodInfo &info = *ServerMethodCatalogue::instance().find(method);
    CallContext context;
    context.token = token;
    return (*b.registry.find(info))(MethodArgs(info, args), context);
}

// Latency distribution of one operation: every iteration timed, median and p99 reported.
template <class Op> void timed(benchmark::State &state, Backend &b, bool baseline, Op op)
{
    // One entry per iteration in microseconds, sorted after the loop so percentiles can be read by
    // index.
    std::vector<double> micros;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        op();
        micros.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::sort(micros.begin(), micros.end());
    // Upper median: index 1000 with 2000 iterations, index 100 with 200.
    const double median = micros[micros.size() / 2];
    // 99th percentile by index: 2000 iterations give index 1980, 200 give 198.
    const double p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    std::lock_guard lock(baselineMutex);
    const std::string key = b.name.toStdString();
    // A baseline run stores its median under the backend's name; other runs divide theirs by it
    // when present. A 40 us search over an 8 us key lookup gives median_x_baseline 5.
    if (baseline)
        baselines[key] = median;
    else if (baselines.count(key))
        state.counters["median_x_baseline"] = median / baselines[key];
}

// Opens the database at url (the URL must parse) and fills it unless it already holds exactly
// `products` products; a kept database is recognised by that count alone, and its bench users are
// taken to be there. It then serves every method on a free local port and starts a session for
// each bench customer.
void prepare(Backend &b, const QString &url, int products)
{
    QString error;
    b.storage = Storage::open(*DatabaseUrl::parse(url, &error));
    b.products = products;
    b.url = url;
    if (b.storage->users().counts().products == products) {
        std::fprintf(stderr, "%s: %d demo products kept from an earlier run\n", qPrintable(b.name), products);
    } else {
        QElapsedTimer timer;
        timer.start();
        DemoData::create(b.storage->database(), products);
        std::fprintf(stderr, "%s: %d demo products written in %.1f s\n", qPrintable(b.name), products,
                     timer.elapsed() / 1000.0);
        Transaction transaction(b.storage->database());
        // Adds one customer per thread index i: machine BENCH-i, name BENCHi, plain password B,
        // customer type 3, account 2+i (accounts 2 to 17).
        for (int i = 0; i < orderThreads; ++i) {
            Sql insert(transaction.db(), u"INSERT INTO users (machine_id, name, password, customer_type, account_id) "
                                         "VALUES (?, ?, 'B', 3, ?)"_s);
            insert.bind(u"BENCH-%1"_s.arg(i)).bind(u"BENCH%1"_s.arg(i)).bind(2 + i).exec();
        }
        // The orders are measured, not the first check of each thread's password.
        UserStore::hashPlainPasswords(transaction.db(), PasswordHash::Cost::Minimum);
        transaction.commit();
    }
    // Registration runs on both paths, since the registry is new each run even when the database
    // is kept.
    registerAllMethods(b.registry, *b.storage);
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    // Port 0 lets the system choose; the order benchmark reads the chosen port back from
    // server->port().
    options.port = 0;
    // Allows twice the order threads, so the 16 connections the order benchmark holds at once stay
    // below the limit.
    options.maxConnections = 2 * orderThreads;
    b.server = std::make_unique<InProcessRpcServer>(b.registry, options);
    for (int i = 0; i < orderThreads; ++i) {
        // Fetches each customer's record by machine id through the registry with no token; the
        // record is the last value returned, unmarshalled from JSON. Entry i of sessions and
        // tokens belongs to thread i.
        const QList<RpcValue> r = call(b, u"BuyukGetir"_s, {RpcValue::fromText(u"BENCH-%1"_s.arg(i)), {}});
        QString e;
        b.sessions.push_back(*RecordJson::unmarshal<TSonucBilgisi>(r.last().bytes, &e));
        // The record comes without its password; the calls carry it as a signed-in client's do, and
        // the session's token.
        b.sessions.back().setSIFRE(u"B"_s);
        // The session is started directly in the store for the user's Sirano, so the clients never
        // sign in over the wire.
        b.tokens.push_back(b.storage->sessions().start(b.sessions.back().Sirano(), u"127.0.0.1"_s));
    }
}

// Orders per second of all 16 threads, as the first thread saw the time pass.
void recordRate(const benchmark::State &state, const QString &key, const QElapsedTimer &clock)
{
    // Only the 16-thread run counts, only from thread 0, and not when no millisecond passed, which
    // would divide by zero.
    if (state.threads() != orderThreads || state.thread_index() != 0 || clock.elapsed() == 0)
        return;
    std::lock_guard lock(baselineMutex);
    // Every thread runs the same fixed iteration count, so thread 0's count times the thread count
    // is the total: 20 iterations by 16 threads in 800 ms give 400 orders per second.
    orderRates[key.toStdString()] = double(state.iterations()) * state.threads() * 1000.0 / double(clock.elapsed());
}

void registerFor(Backend &b)
{
    // Gives names such as "sqlite/search_words", so a benchmark filter can pick one backend by its
    // prefix.
    const std::string prefix = b.name.toStdString() + "/";
    benchmark::RegisterBenchmark((prefix + "baseline_primary_key_lookup").c_str(), [&b](benchmark::State &state) {
        int id = 1;
        timed(state, b, true, [&] {
            // Walks ids in 1..products in scattered order rather than row by row: with 200000
            // products the sequence is 1, 7920, 118481.
            id = id * 7919 % b.products + 1;
            // DoNotOptimize keeps the lookup from being dropped as unused.
            benchmark::DoNotOptimize(b.storage->catalogue().product(id));
        });
    })->Iterations(2000);

    const QList<std::pair<std::string, QString>> queries = {{"search_part_number", u"0 986 4"_s},
                                                            {"search_words", u"yag filtresi doblo"_s},
                                                            {"search_broad_word", u"balata"_s},
                                                            {"search_oem_prefix", u"03L 1"_s},
                                                            {"search_no_match", u"qqqzzz"_s}};
    for (const auto &[name, text] : queries) {
        // text is captured by value because queries is gone by the time the benchmark runs; b
        // lives on in backends.
        benchmark::RegisterBenchmark((prefix + name).c_str(), [&b, text](benchmark::State &state) {
            // The first customer's record is marshalled once, before timing, so only the search is
            // measured; it is sent with his token as a signed-in client's argument.
            const RpcValue session = RpcValue::json(RecordJson::marshal(b.sessions.front()));
            timed(state, b, false, [&] {
                benchmark::DoNotOptimize(
                    call(b, u"StokAraGetir"_s, {RpcValue::fromText(text), session, {}}, b.tokens.front()));
            });
        })->Iterations(200);
    }

    // One order = three basket lines added and the order sent, each client for its own customer on
    // its own connection, as separate client computers do it.
    benchmark::RegisterBenchmark(
        (prefix + "order_add3_and_send").c_str(),
        [&b](benchmark::State &state) {
            // Thread i acts as customer i with his own token, so no two threads share a customer
            // or a session.
            const TSonucBilgisi &s = b.sessions.at(std::size_t(state.thread_index()));
            ServerConnection connection;
            connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
            connection.setParam(ServerConnection::portKey(), QString::number(b.server->port()));
            connection.setParam(ServerConnection::sessionTokenKey(), b.tokens.at(std::size_t(state.thread_index())));
            // A TCP connection per thread to the in-process server, so the time includes the wire
            // protocol and the server serving clients concurrently.
            connection.open();
            TServerMethods1Client proxy(&connection);
            // Each proxy call takes its own record as a unique_ptr, so a fresh copy of the
            // thread's session is made for every call.
            const auto copy = [&s] {
                auto record = std::make_unique<TSonucBilgisi>();
                record->Kopyala(s);
                return record;
            };
            // Threads start 1000 products apart and step through consecutive ids, wrapping to 1
            // after the last: thread 3 adds 3002, 3003 and 3004 in its first order.
            int product = 1 + state.thread_index() * 1000;
            int refused = 0;
            // Started after the connection is open, so connecting is not counted in the rate.
            QElapsedTimer clock;
            clock.start();
            for (auto _ : state) {
                for (int i = 0; i < 3; ++i) {
                    product = product % b.products + 1;
                    proxy.SepetEkle2(copy(), s.CARINO(), product, QString(), QString(), 1, 20, 0, 0, s.Sirano(), 0, 0,
                                     0, 0);
                }
                // A false result counts as refused; the run is marked failed after the loop, not
                // in the middle of it.
                if (!proxy.SiparisKaydet(copy(), s.CARINO(), 1, 1, u"bench"_s, s.Sirano(), 1))
                    ++refused;
            }
            // The 1-thread run records nothing here and reports only its own orders_per_s.
            recordRate(state, b.name + u"/server"_s, clock);
            connection.close();
            if (refused > 0)
                state.SkipWithError("an order was refused");
            state.counters["orders_per_s"] =
                benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        })
        ->Threads(1)
        ->Threads(orderThreads)
        ->Iterations(20)
        ->UseRealTime();

    // The baseline: what the two methods do, straight on the database, each thread with its own
    // connection as the server's workers have.
    benchmark::RegisterBenchmark(
        (prefix + "direct_add3_and_send").c_str(),
        [&b](benchmark::State &state) {
            const TSonucBilgisi &s = b.sessions.at(std::size_t(state.thread_index()));
            QString error;
            // Each thread opens its own Storage on the same URL, so the 16 threads do not share
            // one database connection.
            const std::unique_ptr<Storage> storage = Storage::open(*DatabaseUrl::parse(b.url, &error));
            // Starts 500 past the server run's start for the same thread: thread 0 adds 502, 503
            // and 504 first.
            int product = 1 + state.thread_index() * 1000 + 500;
            int refused = 0;
            CallContext signedIn;
            // The signed-in user is loaded once, outside the timed loop, and every resolve below
            // checks against it.
            signedIn.user = std::make_shared<const SessionUser>(*storage->users().byId(s.Sirano()));
            QElapsedTimer clock;
            clock.start();
            for (auto _ : state) {
                for (int i = 0; i < 3; ++i) {
                    product = product % b.products + 1;
                    // Resolved for each line and again for the order, so every step repeats the
                    // caller check.
                    const Caller caller = CallerCheck::resolve(*storage, signedIn, s, s.CARINO());
                    const std::optional<Product> p = storage->catalogue().product(product);
                    // Prices from the product, the account's discounts and the caller's price
                    // type; p is dereferenced, so every id in 1..products must exist.
                    const ProductTable::Offer offer =
                        ProductTable::offer(*p, storage->catalogue().discounts(s.CARINO()), caller.priceType);
                    NewBasketLine line;
                    line.accountId = s.CARINO();
                    line.userId = caller.user.id;
                    line.productId = p->id;
                    line.barcode = p->code;
                    line.name = p->name;
                    line.quantity = 1;
                    line.vat = p->vat;
                    line.unitPrice = offer.unitPrice;
                    line.rates = offer.rates;
                    line.campaign = offer.campaign;
                    storage->basket().add(line);
                }
                OrderRequest request;
                request.accountId = s.CARINO();
                request.userId = CallerCheck::resolve(*storage, signedIn, s, s.CARINO()).user.id;
                request.deliveryId = 1;
                request.cargoKindId = 1;
                request.cargoCompanyId = 1;
                request.note = u"bench"_s;
                int orderId = 0;
                // Any outcome other than Stored counts as refused.
                if (storage->orders().submit(request, &orderId) != OrderStore::Outcome::Stored)
                    ++refused;
            }
            recordRate(state, b.name + u"/direct"_s, clock);
            if (refused > 0)
                state.SkipWithError("an order was refused");
            state.counters["orders_per_s"] =
                benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        })
        ->Threads(orderThreads)
        ->Iterations(20)
        ->UseRealTime();
}

} // namespace

int main(int argc, char **argv)
{
    // The in-process server runs on the event loop orvane-server chooses.
    preferPlainEventLoop();
    QCoreApplication app(argc, argv);
    // A log line per order would drown the figures.
    QLoggingCategory::setFilterRules(u"default.info=false"_s);
    // Default 200000. --products is raised to at least 1000, so "--products 500" gives 1000, as
    // does non-numeric text, which atoi reads as 0.
    int products = 200000;
    QString keep;
    // Arguments this program doesn't take go to Google Benchmark, with the program name first.
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--products" && i + 1 < argc)
            products = std::max(1000, std::atoi(argv[++i]));
        else if (std::string(argv[i]) == "--keep" && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    // Without --keep the SQLite file lives in this temporary folder and is removed with it at
    // exit.
    QTemporaryDir dir;
    std::vector<std::unique_ptr<Backend>> backends;
    backends.push_back(std::make_unique<Backend>());
    backends.back()->name = u"sqlite"_s;
    prepare(*backends.back(),
            keep.isEmpty() ? dir.filePath(u"bench.sqlite"_s) : u"%1/bench-%2.sqlite"_s.arg(keep).arg(products),
            products);
    QString pgDatabase;
    // PostgreSQL is measured only when this variable holds a server URL, which also serves as the
    // admin connection for creating and dropping the bench database.
    const QString pg = qEnvironmentVariable("ORVANE_TEST_PG");
    if (!pg.isEmpty()) {
        QString error;
        // Without --keep, the name carries the process id so concurrent runs don't collide; with
        // --keep it carries N, so the next run with the same N finds it.
        pgDatabase = keep.isEmpty() ? u"orvane_bench_%1"_s.arg(QCoreApplication::applicationPid())
                                    : u"orvane_bench_%1"_s.arg(products);
        {
            Database admin(*DatabaseUrl::parse(pg, &error));
            Sql exists(admin.connection(), u"SELECT 1 FROM pg_database WHERE datname = ?"_s);
            exists.bind(pgDatabase);
            // Creates the database only when pg_database has no row with its name.
            if (!Sql::scalar(exists).isValid())
                Sql::run(admin.connection(), u"CREATE DATABASE "_s + pgDatabase);
        }
        const qsizetype slash = pg.indexOf(u'/', pg.indexOf(u"://"_s) + 3);
        const qsizetype query = pg.indexOf(u'?');
        backends.push_back(std::make_unique<Backend>());
        backends.back()->name = u"postgres"_s;
        prepare(*backends.back(), pg.left(slash + 1) + pgDatabase + (query >= 0 ? pg.mid(query) : QString()), products);
    }
    // Registered only after every backend is prepared, so the run holds all benchmarks before
    // RunSpecifiedBenchmarks.
    for (auto &backend : backends)
        registerFor(*backend);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &backend : backends) {
        const std::string name = backend->name.toStdString();
        const auto server = orderRates.find(name + "/server");
        const auto direct = orderRates.find(name + "/direct");
        // Printed only when both 16-thread runs of this backend ran: 300/s through the server
        // against 400/s direct prints 75 %.
        if (server != orderRates.end() && direct != orderRates.end())
            std::printf(
                "%s: orders from 16 clients %.0f/s through the server, %.0f/s straight on the database: %.0f %%\n",
                name.c_str(), server->second, direct->second, 100.0 * server->second / direct->second);
    }
    // Destroying the backends closes their servers and storages before the PostgreSQL database is
    // dropped.
    backends.clear();
    if (!pgDatabase.isEmpty() && keep.isEmpty()) {
        QString error;
        Database admin(*DatabaseUrl::parse(pg, &error));
        // WITH (FORCE) drops the database even while a connection to it remains.
        Sql::run(admin.connection(), u"DROP DATABASE IF EXISTS "_s + pgDatabase + u" WITH (FORCE)"_s);
    }
    return 0;
}
