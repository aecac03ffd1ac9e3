// Exporting a large grid to .xls against the cost of writing the same number of bytes with QFile.
#include "platform/export/XlsWriter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Each export iteration writes 100,000 rows of 34 columns; both counts also appear in the summary
// line that main prints.
constexpr int rowCount = 100000;
constexpr int columnCount = 34;

// One temporary directory for the whole process, created on first use. Both benchmarks write into
// it, and writeRawBytes reads the size of the file that exportXls left there.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The same path on every iteration, so each save overwrites the previous file.
QString exportPath()
{
    return folder().filePath(u"liste.xls"_s);
}

// Header captions "Sütun 1" to "Sütun 34".
QStringList captions()
{
    QStringList names;
    for (int c = 0; c < columnCount; ++c)
        names << u"Sütun %1"_s.arg(c + 1);
    return names;
}

// 1,024 sample rows of the kinds a stock or statement grid holds: numbers, amounts, repeated and unique
// texts, dates, times, ticks and gaps.
const std::vector<QVariantList> &sampleRows()
{
    // Built once. The kind of each cell comes from c % 8, so the eight kinds repeat over the 34
    // columns; for example, column 10 gives 10 % 8 = 2, a brand name, and columns 32 and 33 fall
    // back to kinds 0 and 1.
    static const std::vector<QVariantList> rows = [] {
        const QStringList brands{u"Bosch"_s, u"Valeo"_s, u"Mahle"_s, u"Şahinler"_s, u"Öztürk Oto"_s, u"Çağdaş"_s};
        std::vector<QVariantList> made;
        for (int i = 0; i < 1024; ++i) {
            QVariantList row;
            for (int c = 0; c < columnCount; ++c) {
                switch (c % 8) {
                case 0:
                    row << i * 37 + c;
                    break;
                case 1:
                    row << (i * 13.37 + c) / 7.0;
                    break;
                case 2:
                    row << brands[(i + c) % brands.size()];
                    break;
                case 3:
                    // The number makes every text cell in the sample distinct; for example, row 2,
                    // column 3 gives 2 * 34 + 3 = 71.
                    row << u"Fren balatası ön %1 ığüşöç"_s.arg(i * columnCount + c);
                    break;
                case 4:
                    row << QDate(2024, 1, 1).addDays(i % 366);
                    break;
                case 5:
                    row << QDateTime(QDate(2023, 6, 1).addDays(i % 200), QTime(i % 24, c, 0));
                    break;
                case 6:
                    row << (i % 3 == 0);
                    break;
                default:
                    // Every fifth sample row leaves these cells null, which exercises empty cells
                    // in the export.
                    row << (i % 5 == 0 ? QVariant() : QVariant(qlonglong(i) * 1000003));
                }
            }
            made.push_back(row);
        }
        return made;
    }();
    return rows;
}

// Mean real time per benchmark function, in the benchmarks' time unit.
std::map<std::string, double> &timePerRun()
{
    // Keyed by the function name. A later run of the same function overwrites the earlier one.
    static std::map<std::string, double> seconds;
    return seconds;
}

// Reads VmHWM, the process's peak resident set in kB, from /proc/self/status. A line such as
// "VmHWM:   123456 kB" yields 123456. The result is 0 where the file cannot be opened, the line is
// absent, or the number does not parse.
qint64 peakMemoryKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Each iteration builds the whole workbook from scratch and saves it. The counters set after the
// loop describe the last saved file and the peak memory of the process so far, which includes the
// sample rows.
void exportXls(benchmark::State &state)
{
    const auto &samples = sampleRows();
    for (auto _ : state) {
        XlsWriter xls;
        xls.beginSheet(u"Liste"_s);
        xls.setHeader(captions());
        for (int i = 0; i < rowCount; ++i) {
            // The row is copied from the samples and column 0 is then replaced by the row index.
            // Column 0 therefore counts from 0 to 99,999 while the other columns repeat every
            // 1,024 rows; row 1,025, for example, takes sample 1.
            QVariantList row = samples[std::size_t(i) % samples.size()];
            row[0] = i;
            xls.addRow(row);
        }
        QString error;
        // A failed save marks the run as errored, so the reporter does not record it and main
        // prints no ratio.
        if (!xls.save(exportPath(), &error))
            state.SkipWithError(qPrintable(error));
    }
    state.counters["file_MiB"] = double(QFileInfo(exportPath()).size()) / (1 << 20);
    state.counters["peak_rss_MiB"] = double(peakMemoryKiB()) / 1024;
}

// The floor: as many bytes as the export produced (so it runs after exportXls), written in 64 KiB blocks.
void writeRawBytes(benchmark::State &state)
{
    // This is 0 when no export file exists, for example when exportXls was filtered out, and the
    // loop then writes nothing.
    const qint64 size = QFileInfo(exportPath()).size();
    const QByteArray block(64 * 1024, 'x');
    for (auto _ : state) {
        QFile file(folder().filePath(u"ham.bin"_s));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("cannot open the baseline file");
            break;
        }
        // The last block is cut to what is left; for 150,000 bytes the writes are 65,536, 65,536
        // and 18,928.
        for (qint64 written = 0; written < size; written += block.size())
            file.write(block.constData(), std::min<qint64>(block.size(), size - written));
        // Closing inside the timed loop counts the flush of buffered data as part of the raw
        // write.
        file.close();
    }
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Only plain iteration runs without an error are kept, and aggregates are skipped. The console
    // output is unchanged.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                timePerRun()[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// Benchmarks run in the order they are registered, so writeRawBytes follows exportXls and finds
// the file it needs.
BENCHMARK(exportXls)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(writeRawBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Both times are in milliseconds, so their quotient has no unit. The ratio is printed only
    // when both runs were recorded and the raw time is above zero.
    const auto &times = timePerRun();
    const auto xls = times.find("exportXls");
    const auto raw = times.find("writeRawBytes");
    if (xls != times.end() && raw != times.end() && raw->second > 0)
        std::printf("xls export of %d rows x %d columns takes %.1f times as long as writing its bytes raw\n", rowCount,
                    columnCount, xls->second / raw->second);
    return 0;
}
