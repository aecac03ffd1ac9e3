// Loading the distributor's books at catalogue size, against the database's own bulk load of the
// same rows measured in the same run: a catalogue of a million products (search words included on
// our side) against the bare rows, COPY on PostgreSQL and one prepared insert transaction on SQLite;
// then a stock file of a million rows against the bulk load of its (code, quantity) rows, and against
// the database's own UPDATE … FROM those rows (the least any stock update costs); and each
// file loaded a second time, when nothing in it is new (the nightly load of most days). Also the
// most the resident memory grew while loading, against the size of the file: a load that read the
// file whole would grow by more than the file.
//   bench_import [--products N] [--backend sqlite|postgres]
// On PostgreSQL (ORVANE_TEST_PG) the server must be on this machine: COPY reads the file itself.
#include "exchange/Importer.h"
#include "storage/Database.h"
#include "storage/DatabaseUrl.h"
#include "storage/Schema.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

qint64 residentBytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// The most the resident memory grew above where it was while work ran.
template <class Work> qint64 peakGrowth(Work work)
{
    const qint64 before = residentBytes();
    std::atomic<qint64> peak{before};
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), residentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    work();
    done = true;
    sampler.join();
    return std::max<qint64>(0, peak - before);
}

template <class Work> double seconds(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

const QStringList productColumns = {u"id"_s,   u"code"_s, u"name"_s,       u"brand"_s,    u"main_group"_s,
                                    u"oem1"_s, u"vat"_s,  u"list_price"_s, u"stock_qty"_s};

// A product's cells: its number, code, name, brand, group, OEM number, VAT, price and stock.
QStringList productCells(int i)
{
    static const char *const parts[] = {"FREN BALATASI", "YAĞ FİLTRESİ", "HAVA FİLTRESİ", "AMORTİSÖR",  "DEBRİYAJ SETİ",
                                        "TRİGER SETİ",   "BUJİ",         "RADYATÖR",      "SU POMPASI", "ROT BAŞI"};
    static const char *const sides[] = {"ÖN", "ARKA", "SAĞ", "SOL", "ÜST", "ALT"};
    return {QString::number(i),
            u"BNC-%1"_s.arg(i, 7, 10, QLatin1Char('0')),
            u"%1 %2 %3"_s.arg(QString::fromUtf8(parts[i % 10]), QString::fromUtf8(sides[i % 6])).arg(i % 997),
            u"MARKA%1"_s.arg(i % 60),
            u"GRUP%1"_s.arg(i % 25),
            u"%1-%2"_s.arg(100000 + i % 900000).arg(i % 37),
            u"20"_s,
            QString::number(10 + i % 5000) + u",5"_s,
            QString::number(i % 40)};
}

// The catalogue as the books write it, and the same rows with their numbers for the bulk load.
void writeCatalogue(const QString &file, const QString &bulkFile, int products)
{
    QFile out(file), bulk(bulkFile);
    if (!out.open(QIODevice::WriteOnly) || !bulk.open(QIODevice::WriteOnly))
        qFatal("cannot write the bench files");
    out.write("STOKKODU;ADI;MARKA;ANAGRUP;OEM1;KDV;LISTEFIYAT;STOK\n");
    for (int i = 1; i <= products; ++i) {
        QStringList cells = productCells(i);
        bulk.write((cells.join(u';').replace(u",5"_s, u".5"_s) + u'\n').toUtf8());
        cells.removeFirst();
        out.write((cells.join(u';') + u'\n').toUtf8());
    }
}

void writeStock(const QString &file, const QString &bulkFile, int products)
{
    QFile out(file), bulk(bulkFile);
    if (!out.open(QIODevice::WriteOnly) || !bulk.open(QIODevice::WriteOnly))
        qFatal("cannot write the bench files");
    out.write("STOKKODU;STOK\n");
    for (int i = 1; i <= products; ++i) {
        const QByteArray line = u"BNC-%1;%2\n"_s.arg(i, 7, 10, QLatin1Char('0')).arg(i % 40 + 1).toUtf8();
        out.write(line);
        bulk.write(line);
    }
}

// The database's own bulk load of a file's rows into a table.
void bulkLoad(Database &database, const QString &table, const QStringList &columns, const QString &file)
{
    Transaction transaction(database);
    if (database.dialect() == Database::Dialect::Postgres) {
        Sql::run(transaction.db(),
                 u"COPY %1 (%2) FROM '%3' WITH (FORMAT csv, DELIMITER ';')"_s.arg(table, columns.join(u", "_s), file));
    } else {
        Sql insert(transaction.db(), u"INSERT INTO %1 (%2) VALUES (?%3)"_s.arg(table, columns.join(u", "_s),
                                                                               u", ?"_s.repeated(columns.size() - 1)));
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file));
        while (!in.atEnd()) {
            for (const QByteArray &cell : in.readLine().trimmed().split(';'))
                insert.bind(QString::fromUtf8(cell));
            insert.exec();
        }
    }
    transaction.commit();
}

Importer::Request load(const QString &kind, const QString &path)
{
    Importer::Request request;
    request.kind = kind;
    request.path = path;
    return request;
}

void report(const char *what, double measured, double base, double goal)
{
    std::printf("%-44s %6.2f x base (%.2f s vs %.2f s)%s\n", what, measured / base, measured, base,
                measured / base <= goal ? "" : "  ABOVE GOAL");
}

struct Target
{
    QString name;
    QString url;     // where the books are loaded
    QString bulkUrl; // where the bare rows are
};

void run(const Target &target, const QString &dir, int products)
{
    const QString catalogue = dir + u"/urunler.csv"_s, catalogueRows = dir + u"/urunler-rows.csv"_s;
    const QString stock = dir + u"/stok.csv"_s, stockRows = dir + u"/stok-rows.csv"_s;
    QString error;
    std::printf("%s, %d products:\n", qPrintable(target.name), products);

    double baseProducts = 0, baseStock = 0, floorStock = 0;
    {
        Database database(*DatabaseUrl::parse(target.bulkUrl, &error));
        Schema::migrate(database);
        baseProducts = seconds([&] { bulkLoad(database, u"products"_s, productColumns, catalogueRows); });
        Sql::run(database.connection(), u"CREATE TABLE bench_stock (code TEXT NOT NULL, quantity REAL NOT NULL)"_s);
        baseStock = seconds([&] { bulkLoad(database, u"bench_stock"_s, {u"code"_s, u"quantity"_s}, stockRows); });
        // The least a stock update can cost: the database's own update of the products from the
        // loaded rows, with nothing checked, compared or indexed.
        floorStock = seconds([&] {
            Transaction transaction(database);
            Sql::run(transaction.db(), u"UPDATE products SET stock_qty = b.quantity FROM bench_stock b "
                                       "WHERE products.code = b.code"_s);
            transaction.commit();
        });
    }
    Database database(*DatabaseUrl::parse(target.url, &error));
    Schema::migrate(database);
    ImportReport loaded, reloaded, stocked, restocked;
    double productSeconds = 0, reloadSeconds = 0, stockSeconds = 0, restockSeconds = 0;
    const qint64 productMemory = peakGrowth(
        [&] { productSeconds = seconds([&] { loaded = Importer::run(database, load(u"products"_s, catalogue)); }); });
    reloadSeconds = seconds([&] { reloaded = Importer::run(database, load(u"products"_s, catalogue)); });
    const qint64 stockMemory = peakGrowth(
        [&] { stockSeconds = seconds([&] { stocked = Importer::run(database, load(u"stock"_s, stock)); }); });
    restockSeconds = seconds([&] { restocked = Importer::run(database, load(u"stock"_s, stock)); });
    if (!loaded.ok() || loaded.added != products || reloaded.unchanged != products || !stocked.ok() ||
        stocked.changed != products || restocked.unchanged != products)
        qFatal("the load failed: %s %s %s %s", qPrintable(loaded.text()), qPrintable(reloaded.text()),
               qPrintable(stocked.text()), qPrintable(restocked.text()));
    report("products, search words included", productSeconds, baseProducts, 3);
    report("products again, nothing changed", reloadSeconds, baseProducts, 3);
    report("stock update", stockSeconds, baseStock, 2);
    report("stock again, nothing changed", restockSeconds, baseStock, 2);
    std::printf("%-44s %6.2f x bare UPDATE … FROM (%.2f s)\n", "stock update", stockSeconds / floorStock, floorStock);
    const double fileMb = QFile(catalogue).size() / 1048576.0;
    std::printf("%-44s %6.2f x file (%.0f MB vs %.0f MB file)\n", "memory grown loading products",
                productMemory / 1048576.0 / fileMb, productMemory / 1048576.0, fileMb);
    std::printf("%-44s %6.2f x file (%.0f MB vs %.0f MB file)\n", "memory grown loading stock",
                stockMemory / 1048576.0 / (QFile(stock).size() / 1048576.0), stockMemory / 1048576.0,
                QFile(stock).size() / 1048576.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"default.info=false"_s);
    int products = 1000000;
    QString only;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--products" && i + 1 < argc)
            products = std::max(1000, std::atoi(argv[++i]));
        else if (std::string(argv[i]) == "--backend" && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]);
    }
    QTemporaryDir dir;
    // The PostgreSQL server reads the bulk files itself.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
    writeCatalogue(dir.filePath(u"urunler.csv"_s), dir.filePath(u"urunler-rows.csv"_s), products);
    writeStock(dir.filePath(u"stok.csv"_s), dir.filePath(u"stok-rows.csv"_s), products);
    for (const QString &file : {u"urunler-rows.csv"_s, u"stok-rows.csv"_s})
        QFile::setPermissions(dir.filePath(file),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);

    if (only.isEmpty() || only == u"sqlite"_s)
        run({u"sqlite"_s, dir.filePath(u"bench.sqlite"_s), dir.filePath(u"bench-bulk.sqlite"_s)}, dir.path(), products);
    const QString pg = qEnvironmentVariable("ORVANE_TEST_PG");
    if (!pg.isEmpty() && (only.isEmpty() || only == u"postgres"_s)) {
        QString error;
        const QString name = u"orvane_import_%1"_s.arg(QCoreApplication::applicationPid());
        {
            Database admin(*DatabaseUrl::parse(pg, &error));
            for (const QString &db : QStringList{name, name + u"_bulk"_s})
                Sql::run(admin.connection(), u"CREATE DATABASE "_s + db);
        }
        const qsizetype slash = pg.indexOf(u'/', pg.indexOf(u"://"_s) + 3);
        const qsizetype query = pg.indexOf(u'?');
        const auto urlOf = [&](const QString &db) -> QString {
            return pg.left(slash + 1) + db + (query >= 0 ? pg.mid(query) : QString());
        };
        run({u"postgres"_s, urlOf(name), urlOf(name + u"_bulk"_s)}, dir.path(), products);
        Database admin(*DatabaseUrl::parse(pg, &error));
        for (const QString &db : QStringList{name, name + u"_bulk"_s})
            Sql::run(admin.connection(), u"DROP DATABASE IF EXISTS "_s + db + u" WITH (FORCE)"_s);
    }
    return 0;
}
