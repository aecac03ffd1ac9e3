// The stock list at its largest: a 100,000-row, 34-column packet decoded raw (the floor), loaded into
// the in-memory table, and attached to the data grid up to its first painted screen; then scrolling,
// whose cost must not grow with the row count, the grid's .xls export, and the table's memory
// against the packet's size.
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridModel.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/TablePacket.h"
#include "util/ParaBicimi.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int bigRows = 100000;

// The stock list's fields as the server sends them.
const QList<FieldDef> &stockFields()
{
    static const QList<FieldDef> fields = [] {
        QList<FieldDef> list;
        const auto text = [&](const char16_t *name, int size) {
            list.append({QString::fromUtf16(name), FieldType::Text, size});
        };
        const auto number = [&](const char16_t *name) {
            list.append({QString::fromUtf16(name), FieldType::Double, 0});
        };
        const auto integer = [&](const char16_t *name) {
            list.append({QString::fromUtf16(name), FieldType::Int32, 0});
        };
        integer(u"DURUM");
        text(u"OEM1", 30);
        text(u"OEM2", 30);
        text(u"OEM3", 30);
        text(u"BARKOD", 30);
        text(u"ADI", 100);
        text(u"OEM4", 30);
        integer(u"STOK_STOKNO");
        text(u"FINISHKOD", 30);
        text(u"URETICIKODU", 30);
        integer(u"RESIM");
        text(u"BARKOD_BARKODNO", 30);
        text(u"DIGERADI", 100);
        text(u"DPKOD", 30);
        text(u"OEMNO", 30);
        text(u"BIRIM", 10);
        text(u"MARKA", 50);
        text(u"MODEL", 50);
        text(u"ANAGRUP", 50);
        text(u"OZELKOD", 30);
        number(u"KALAN");
        text(u"PKOD", 30);
        number(u"KDV");
        number(u"ALINANSIPARIS");
        number(u"VERILENSIPARIS");
        number(u"LISTEFIYAT1");
        number(u"KAMPFIYAT");
        number(u"FIYAT");
        integer(u"Y");
        integer(u"K");
        text(u"INDIRIMYAZI", 30);
        number(u"NETFIYAT");
        number(u"KDVDAHIL");
        number(u"IND1");
        return list;
    }();
    return fields;
}

// Rows like a search result: codes and names of realistic length, several OEM numbers empty, a few
// nulls, Turkish letters, amounts with fractions.
QByteArray makePacket(int rows)
{
    TableWriter writer(stockFields());
    const QStringList brands{u"BOSCH"_s, u"VALEO"_s, u"MAHLE"_s, u"ŞAHİNLER"_s, u"ÖZTÜRK OTO"_s, u"ÇAĞDAŞ"_s};
    const QStringList groups{u"FREN"_s, u"MOTOR"_s, u"SÜSPANSİYON"_s, u"ELEKTRİK"_s};
    QVariantList row;
    for (int i = 0; i < rows; ++i) {
        const double price = 10 + (i % 9973) * 1.37;
        row = {i % 6,
               u"%1-%2"_s.arg(i % 9000 + 1000).arg(i % 97),
               i % 3 ? QVariant(u""_s) : QVariant(u"0986%1"_s.arg(i, 6, 10, QLatin1Char('0'))),
               i % 4 ? QVariant(u""_s) : QVariant(u"A%1"_s.arg(i)),
               u"FRN-%1"_s.arg(i, 6, 10, QLatin1Char('0')),
               u"FREN BALATASI ÖN %1 DİSK ÇAP %2"_s.arg(brands[i % brands.size()]).arg(240 + i % 60),
               u""_s,
               i + 1,
               u"F%1"_s.arg(i % 500),
               u"U-%1"_s.arg(i % 777),
               i % 2,
               u"%1"_s.arg(8690000000000LL + i),
               i % 5 ? QVariant(u""_s) : QVariant(u"BALATA TAKIMI"_s),
               u""_s,
               u"OE%1"_s.arg(i % 3000),
               u"ADET"_s,
               brands[i % brands.size()],
               u"MODEL %1"_s.arg(i % 40),
               groups[i % groups.size()],
               i % 7 ? QVariant(u""_s) : QVariant(u"ÖZEL"_s),
               double(i % 120),
               u""_s,
               18.0,
               double(i % 4),
               i % 11 ? QVariant() : QVariant(2.0),
               price,
               i % 10 ? 0.0 : price * 0.9,
               price,
               i % 2,
               i % 10 ? 0 : 1,
               u"%10+%5"_s,
               price * 0.855,
               price * 0.855 * 1.18,
               10.0};
        writer.addRow(row);
    }
    return writer.finish();
}

const QByteArray &bigPacket()
{
    static const QByteArray packet = makePacket(bigRows);
    return packet;
}

// The stock grid's column table: the 33 bound columns and the price information cell.
QList<GridColumn> stockColumns()
{
    QList<GridColumn> columns;
    for (const FieldDef &field : stockFields()) {
        if (field.name == u"IND1"_s)
            continue;
        GridColumn column(field.name, field.name, 2);
        if (field.type == FieldType::Double)
            column.as(GridColumn::Kind::Money);
        columns.append(column);
    }
    columns.append(GridColumn(u"FIYATBILGISI"_s, u"Fiyat Bilgisi"_s, 2).unbound().as(GridColumn::Kind::OwnerDrawn));
    return columns;
}

std::unique_ptr<DataGrid> makeGrid()
{
    auto grid = std::make_unique<DataGrid>();
    grid->setColumns(stockColumns());
    grid->setFooterCount(u"OEM1"_s);
    grid->setRowHeight(40);
    grid->resize(1600, 900);
    return grid;
}

void paintOnce(DataGrid &grid)
{
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    grid.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// Real and CPU time per run of each benchmark: on a busy shared machine the CPU times give the
// steadier ratios, as every step measured here runs on one thread.
struct Times
{
    double real = 0;
    double cpu = 0;
};

std::map<std::string, Times> &timePerRun()
{
    static std::map<std::string, Times> times;
    return times;
}

// Floor: the packet parsed into cells and nothing kept.
void decodeRaw(benchmark::State &state)
{
    const QByteArray &packet = bigPacket();
    for (auto _ : state) {
        const std::unique_ptr<TableReader> reader = TableReader::open(packet);
        qint64 cells = 0;
        while (reader->next())
            cells += reader->row().size();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["packet_MiB"] = double(packet.size()) / (1 << 20);
}

void loadTable(benchmark::State &state)
{
    const QByteArray &packet = bigPacket();
    for (auto _ : state) {
        MemoryTable table;
        table.loadPacket(packet);
        ParaFormatla(table);
        benchmark::DoNotOptimize(table.rowCount());
    }
}

// What the user waits for after a search: load, re-attach, end the update, first screen painted.
void loadAttachAndPaint(benchmark::State &state)
{
    const QByteArray &packet = bigPacket();
    const std::unique_ptr<DataGrid> grid = makeGrid();
    MemoryTable table;
    for (auto _ : state) {
        grid->detach();
        grid->beginUpdate();
        table.loadPacket(packet);
        ParaFormatla(table);
        grid->attach(&table);
        grid->endUpdate();
        paintOnce(*grid);
    }
    state.counters["rows_shown"] = grid->shownRowCount();
}

// One page down and a repaint, on grids of 1,000 and 100,000 rows: the same cost means the view
// touches only the rows in sight.
void scrollPage(benchmark::State &state)
{
    const std::unique_ptr<DataGrid> grid = makeGrid();
    MemoryTable table;
    table.loadPacket(makePacket(int(state.range(0))));
    ParaFormatla(table);
    grid->attach(&table);
    paintOnce(*grid);
    QScrollBar *bar = grid->view()->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        paintOnce(*grid);
    }
}

void exportGrid(benchmark::State &state)
{
    static QTemporaryDir dir;
    const std::unique_ptr<DataGrid> grid = makeGrid();
    MemoryTable table;
    table.loadPacket(bigPacket());
    ParaFormatla(table);
    grid->attach(&table);
    for (auto _ : state) {
        QString error;
        if (!GridExport(*grid, dir.filePath(u"stok.xls"_s), &error))
            state.SkipWithError(qPrintable(error));
    }
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                timePerRun()[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Heap in use, as the allocator counts it: the table's own figure is checked against it.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

void reportMemory()
{
    const QByteArray &packet = bigPacket();
    const qint64 before = heapInUse();
    auto table = std::make_unique<MemoryTable>();
    table->loadPacket(packet);
    const qint64 after = heapInUse();
    std::printf("memory: packet %.1f MiB; table %.1f MiB by its own count (%.2fx), %.1f MiB by the heap (%.2fx)\n",
                double(packet.size()) / (1 << 20), double(table->storageBytes()) / (1 << 20),
                double(table->storageBytes()) / double(packet.size()), double(after - before) / (1 << 20),
                double(after - before) / double(packet.size()));
}

void ratio(const char *what, const std::string &slow, const std::string &fast)
{
    const auto &times = timePerRun();
    const auto a = times.find(slow);
    const auto b = times.find(fast);
    if (a != times.end() && b != times.end() && b->second.real > 0 && b->second.cpu > 0)
        std::printf("%s: %.2fx real time, %.2fx CPU time\n", what, a->second.real / b->second.real,
                    a->second.cpu / b->second.cpu);
}

} // namespace

BENCHMARK(decodeRaw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(loadTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(loadAttachAndPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(scrollPage)->Arg(1000)->Arg(bigRows)->Unit(benchmark::kMillisecond);
BENCHMARK(exportGrid)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    reportMemory();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ratio("table load vs raw decode", "loadTable/iterations:3", "decodeRaw/iterations:3");
    ratio("load + attach + first paint vs raw decode", "loadAttachAndPaint/iterations:3", "decodeRaw/iterations:3");
    ratio("page scroll, 100,000 rows vs 1,000 rows", "scrollPage/100000", "scrollPage/1000");
    ratio("grid .xls export vs raw decode", "exportGrid/iterations:2", "decodeRaw/iterations:3");
    return 0;
}
