// The account statement at a large size: a 10,000-row statement packet decoded into table contents
// (what every load costs anyway), then the client's running balance over it, kept in kuruş at every
// row; and on the server, a card receipt as a PDF against building a 1,000-row statement reader.
#include "account/CariEkstreBakiye.h"
#include "documents/ReceiptPdf.h"
#include "methods/StatementTables.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/TablePacket.h"
#include "support/RatioReporting.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Every third row (i % 3 == 0) becomes a collection with a credit and a collectionId, and the rest
// become invoices with a debit and an invoiceId. For i = 3 the credit is 100 + (23757 % 100000) /
// 100.0 = 337.57.
QList<StatementEntry> entries(int count)
{
    QList<StatementEntry> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        StatementEntry e;
        e.id = i + 1;
        // Five rows share each date, so 10,000 rows span 2,000 days.
        e.date = QDate(2020, 1, 1).addDays(i / 5);
        e.kind = i % 3 == 0 ? u"TAHSİLAT"_s : u"FATURA"_s;
        e.documentNo = u"EVR%1"_s.arg(i);
        e.description = u"Hareket açıklaması %1"_s.arg(i);
        // Amounts with kuruş, so the rounding has work to do.
        (i % 3 == 0 ? e.credit : e.debit) = 100 + (i * 7919 % 100000) / 100.0;
        e.invoiceId = i % 3 == 0 ? 0 : i;
        e.collectionId = i % 3 == 0 ? i : 0;
        list.append(e);
    }
    return list;
}

const QByteArray &bigStatement()
{
    // A function-local static is built on the first call and then reused, so both benchmarks below
    // read the same 10,000-row packet.
    static const QByteArray packet = StatementTables::statement(50, entries(10000));
    return packet;
}

void decodeStatement(benchmark::State &state)
{
    for (auto _ : state) {
        TableContents contents = TableContents::fromPacket(bigStatement());
        // Using the row count keeps the decode from being dropped as unused work.
        benchmark::DoNotOptimize(contents.rowCount());
    }
}

void runningBalance(benchmark::State &state)
{
    MemoryTable table;
    // The table is loaded once, outside the loop, so each iteration times only the balance over
    // the same rows.
    table.load(TableContents::fromPacket(bigStatement()));
    for (auto _ : state)
        benchmark::DoNotOptimize(EkstreBakiyeHesapla(table));
}

void statementReader(benchmark::State &state)
{
    // The entry list is built outside the loop, so only the building of the 1,000-row packet is
    // timed.
    const QList<StatementEntry> list = entries(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(StatementTables::statement(50, list).size());
}

void receiptPdf(benchmark::State &state)
{
    CardPayment payment;
    payment.id = 42;
    payment.accountCode = u"120.09.050"_s;
    payment.accountName = u"ÇAĞDAŞ ŞİMŞEK OTO YEDEK PARÇA LTD. ŞTİ."_s;
    payment.paidAt = QDateTime(QDate(2025, 4, 30), QTime(9, 41));
    payment.amount = 12345.67;
    payment.cardMask = u"**** **** **** 4242"_s;
    payment.reference = u"SP2025043000000042"_s;
    const Distributor distributor{u"ORVANE OTOMOTİV MERKEZ"_s, u"Sanayi Sitesi 1. Cadde No:1"_s, u"İSTANBUL"_s,
                                  u"0212 555 00 00"_s};
    QString error;
    // One write before timing starts: if it fails, the benchmark is skipped with the error text
    // rather than timing failed writes.
    if (!ReceiptPdf::write(payment, distributor, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    qint64 size = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> pdf = ReceiptPdf::write(payment, distributor, &error);
        // Holds the size from the last iteration, or 0 if no PDF came back, for the bytes counter.
        size = pdf ? pdf->size() : 0;
        benchmark::DoNotOptimize(size);
    }
    state.counters["bytes"] = double(size);
}

} // namespace

BENCHMARK(decodeStatement)->Unit(benchmark::kMillisecond)->Apply(repeated);
BENCHMARK(runningBalance)->Unit(benchmark::kMillisecond)->Apply(repeated);
BENCHMARK(statementReader)->Unit(benchmark::kMillisecond)->Apply(repeated);
BENCHMARK(receiptPdf)->Unit(benchmark::kMillisecond)->Apply(repeated);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // These run after every benchmark has finished, so each pair compares results from the same
    // run.
    printRatio("running balance of 10,000 rows vs decoding them", "runningBalance", "decodeStatement");
    printRatio("card receipt PDF vs a 1,000-row statement reader", "receiptPdf", "statementReader");
    return 0;
}
