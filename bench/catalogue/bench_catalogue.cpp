// A stock search that returns 10,000 rows, end to end through the stock list: the background step
// (clone, connect, call, transfer, packet load into `stok`, money formats) and the completion step
// (grid attached again, one repaint, layout). Measured in the same run against the server's own work
// for that answer alone: the account's discount rules read from the database and the 10,000-row
// packet built. The stand-in caps a real search at a few hundred rows, so its search method is
// replaced here by one that answers with the whole catalogue.
#include "app/TForm1.h"
#include "catalogue/Katalog.h"
#include "catalogue/StokListesi.h"
#include "listener/MethodArgs.h"
#include "methods/CallerCheck.h"
#include "methods/Guarded.h"
#include "methods/ProductTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "server/ServerCall.h"
#include "shell/SearchBar.h"
#include "storage/Storage.h"
#include "support/DemoBackend.h"
#include "support/RatioReporting.h"
#include "util/MesajGoster.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int productCount = 10000;

struct Setup
{
    DemoBackend backend;
    QList<Product> products;
    std::unique_ptr<TForm1> form;
};

Setup *setup = nullptr;

// What the replaced search method does for one caller.
QByteArray answer(const TSonucBilgisi &session)
{
    CallContext signedIn;
    signedIn.user = std::make_shared<const SessionUser>(*setup->backend.storage().users().byId(session.Sirano()));
    const Caller caller = CallerCheck::resolve(setup->backend.storage(), signedIn, session, session.CARINO());
    return ProductTable::build(ProductTable::List::Stock, setup->products,
                               setup->backend.storage().catalogue().discounts(caller.accountId),
                               caller.user.customerType);
}

void searchEndToEnd(benchmark::State &state)
{
    StokListesi &list = setup->form->katalog()->stokListesi();
    QLineEdit *box = setup->form->aramaCubugu()->araedit();
    for (auto _ : state) {
        QEventLoop loop;
        bool ok = false;
        QObject::connect(&list, &StokListesi::aramaBitti, &loop, [&](bool done) {
            ok = done;
            loop.quit();
        });
        box->setText(u"TUM KATALOG"_s);
        list.AramaBaslat();
        loop.exec();
        if (!ok || list.stok().rowCount() != productCount || list.grid().shownRowCount() != productCount) {
            state.SkipWithError("the search did not fill the list");
            break;
        }
    }
    state.counters["rows"] = productCount;
}

void serverQueryOnly(benchmark::State &state)
{
    const TSonucBilgisi &session = setup->form->sbilgi();
    for (auto _ : state) {
        const QByteArray packet = answer(session);
        benchmark::DoNotOptimize(packet.size());
    }
    state.counters["rows"] = productCount;
}

bool prepare(Setup &s)
{
    if (!s.backend.create(productCount))
        return false;
    for (int id = 1; id <= productCount; ++id) {
        if (std::optional<Product> p = s.backend.storage().catalogue().product(id))
            s.products.append(*p);
    }
    if (s.products.size() != productCount)
        return false;
    s.backend.registry().replace(u"StokAraGetir", guarded([](const MethodArgs &args, const CallContext &) {
                                     return args.reply(RpcValue::table(answer(args.session(u"bilgi"))));
                                 }));
    if (!s.backend.serve())
        return false;

    MainWindowDependencies deps;
    deps.dagitim.setCompanyDomain(u"127.0.0.1"_s);
    deps.dagitim.setServerPort(s.backend.port());
    deps.sonlandir = [](int) {};
    deps.adresAc = [](const QString &) { return true; };
    deps.giris = [](TForm1 &f) {
        DemoBackend::signIn(f.bagc(), f.sbilgi());
        f.sbilgi().setDisip(u"127.0.0.1"_s);
        return f.sbilgi().CARINO() != 0;
    };
    s.form = std::make_unique<TForm1>(std::move(deps));
    s.form->resize(1400, 900);
    s.form->show();
    return s.form->sbilgi().CARINO() != 0;
}

} // namespace

BENCHMARK(searchEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(repeated);
BENCHMARK(serverQueryOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(repeated);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup s;
    setup = &s;
    if (!prepare(s)) {
        std::fprintf(stderr, "bench_catalogue: could not build the 10,000-product catalogue\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    printRatio("search of 10,000 rows end to end against the server's work", "searchEndToEnd", "serverQueryOnly");
    s.form.reset();
    setup = nullptr;
    benchmark::Shutdown();
    return 0;
}
