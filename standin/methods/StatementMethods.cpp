#include "documents/ReceiptPdf.h"
#include "methods/CallerCheck.h"
#include "methods/Guarded.h"
#include "methods/StandinMethods.h"
#include "methods/StatementTables.h"
#include "platform/table/DayNumber.h"
#include "platform/table/NumberFormat.h"
#include "storage/Storage.h"

#include <QDebug>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Day numbers of the years 1 to 9999.
constexpr double firstDay = -693593;
constexpr double lastDay = 2958466;

// A day number argument as a day; 0 (no date) as no limit.
QDate dayOf(const MethodArgs &args, QStringView name)
{
    return DayNumber::toDateTime(args.number(name, firstDay, lastDay, u"Tarih")).date();
}

InvoiceHeader invoiceOf(Storage &storage, int invoiceId)
{
    std::optional<InvoiceHeader> header = storage.statement().invoice(invoiceId);
    if (!header)
        throw MethodError(u"Fatura bulunamadı: %1"_s.arg(invoiceId));
    return *header;
}

} // namespace

void registerStatementMethods(MethodRegistry &registry, Storage &storage)
{
    registry.add(u"CariEkstreVer", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     CallerCheck::requireAccount(storage, accountId);
                     return args.reply(RpcValue::table(
                         StatementTables::statement(accountId, storage.statement().entries(accountId))));
                 }));

    // The statement between two days, both included; a day number of 0 leaves that end open.
    registry.add(u"CariEkstreVer2", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     const QDate from = dayOf(args, u"TARIH1");
                     const QDate to = dayOf(args, u"TARIH2");
                     if (from.isValid() && to.isValid() && from > to)
                         throw MethodError(u"Başlangıç tarihi bitiş tarihinden sonra olamaz."_s);
                     CallerCheck::requireAccount(storage, accountId);
                     return args.reply(RpcValue::table(
                         StatementTables::statement(accountId, storage.statement().entries(accountId, from, to))));
                 }));

    // What the account carries into a day: the header line of a statement that starts that day.
    registry.add(u"CariEkstreVer2Baslik", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     const QDate day = dayOf(args, u"tarih1");
                     if (!day.isValid())
                         throw MethodError(u"Devir için bir tarih gerekli."_s);
                     CallerCheck::requireAccount(storage, accountId);
                     return args.reply(RpcValue::table(
                         StatementTables::carried(accountId, day, storage.statement().carriedBefore(accountId, day))));
                 }));

    // The lines of an invoice of the account; another account's invoice is not found.
    registry.add(u"FaturaGetir", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     const qint32 invoiceId = args.int32(u"idnosu");
                     const InvoiceHeader header = invoiceOf(storage, invoiceId);
                     if (header.accountId != accountId)
                         throw MethodError(u"Fatura bulunamadı: %1"_s.arg(invoiceId));
                     return args.reply(RpcValue::table(
                         StatementTables::invoiceLines(header, storage.statement().invoiceLines(invoiceId))));
                 }));

    registry.add(u"FaturaAltGetir", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 invoiceId = args.int32(u"idnosu");
                     invoiceOf(storage, invoiceId); // an unknown invoice is refused, not answered with zeros
                     return args.reply(
                         RpcValue::table(StatementTables::invoiceTotals(storage.statement().invoiceLines(invoiceId))));
                 }));

    registry.add(u"Tahsilat", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 collectionId = args.int32(u"idnosu");
                     const std::optional<Collection> collection = storage.statement().collection(collectionId);
                     if (!collection)
                         throw MethodError(u"Tahsilat bulunamadı: %1"_s.arg(collectionId));
                     return args.reply(RpcValue::table(StatementTables::collection(*collection)));
                 }));

    // The receipt number of a card payment behind a collection; 0 for any other collection.
    registry.add(u"SanalposSiranoVer", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     return args.reply(RpcValue::int32(storage.statement().cardPaymentOf(args.int32(u"idnosu"))));
                 }));

    // The receipt as a PDF made on each call from what the payment keeps; an unknown number gets an
    // empty stream of size 0.
    registry.add(u"SAnalPosPdfVer", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 number = args.int32(u"sirano");
                     const std::optional<CardPayment> payment = storage.statement().cardPayment(number);
                     if (!payment)
                         return args.reply(RpcValue::stream({}), {{u"boy", RpcValue::int64(0)}});
                     QString error;
                     const std::optional<QByteArray> pdf =
                         ReceiptPdf::write(*payment, storage.statement().distributor(), &error);
                     if (!pdf) {
                         qWarning().noquote() << u"SAnalPosPdfVer:"_s << error;
                         throw MethodError(error);
                     }
                     qInfo().noquote() << u"makbuz verildi:"_s << number << u"cari"_s << payment->accountCode;
                     return args.reply(RpcValue::stream(*pdf), {{u"boy", RpcValue::int64(pdf->size())}});
                 }));

    // The balance the payment page offers to pay: debits less credits of the whole statement, in
    // the money format with Turkish separators ("1.250,75", "-80,00").
    registry.add(u"CariDurumVer", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     CallerCheck::requireAccount(storage, accountId);
                     const double balance = storage.statement().balance(accountId);
                     return args.reply(RpcValue::fromText(
                         NumberFormat(u"#,###,##0.00"_s).format(balance, QLocale(QLocale::Turkish, QLocale::Turkey))));
                 }));
}
