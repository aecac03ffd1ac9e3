/*
 * Turns stored statement entries, carried balances, invoice headers with their lines, and
 * collections into the column tables the client reads. Each public function declares a fixed
 * column list on a TableWriter, adds rows through add, and returns the bytes from finish. Every
 * value in a row must sit at its column's position. The unnamed-namespace helpers do the shared
 * work: they map invalid dates to null cells, pick the debit or credit side of a balance, and work
 * out an invoice line's gross, discount, net unit price and VAT. invoiceLines and invoiceTotals
 * both use amounts, so their figures agree line for line.
 */
#include "methods/StatementTables.h"

#include "listener/MethodError.h"
#include "platform/table/TablePacket.h"
#include "storage/Pricing.h"

#include <QHash>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// An invalid date becomes a null cell rather than an invalid QDate, so the table shows an empty
// date.
QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

// Same as dateOrNull for timestamps; an unset issue, waybill or order time gives a null cell.
QVariant dateTimeOrNull(const QDateTime &when)
{
    return when.isValid() ? QVariant(when) : QVariant();
}

// Marks which side a running balance stands on: 12.5 gives "B" (debit), -40 gives "A" (credit),
// and exactly 0 gives a single space so D is never empty.
QString side(double balance)
{
    if (balance > 0)
        return u"B"_s;
    if (balance < 0)
        return u"A"_s;
    return u" "_s;
}

// A row that does not fit its columns is a fault of this server, not of the caller's data.
void add(TableWriter &writer, const QVariantList &row)
{
    // Turns a refused row into a MethodError carrying the writer's reason, which ends the whole
    // table; nothing half-built is returned.
    if (!writer.addRow(row))
        throw MethodError(u"Sunucu tablosu yazılamadı: %1"_s.arg(writer.error()));
}

// All four amounts are rounded to cents by amounts().
struct LineAmounts
{
    double gross = 0;
    double discount = 0;
    double netUnit = 0;
    double vat = 0;
};

// The amounts of an invoice line from what it keeps: VAT on the line's net, as the basket and the
// order price a line, and the VAT of the line's expenses at the line's rate.
LineAmounts amounts(const InvoiceLine &line)
{
    // Example: unitPrice 10, quantity 3, net 27 gives gross 30, discount 3 and netUnit 9. The VAT
    // is Pricing::vatOf of 27 at the line's rate plus the expense's VAT.
    LineAmounts a;
    a.gross = Pricing::round2(line.unitPrice * line.quantity);
    // The discount is whatever separates gross from the stored net, so it comes out negative if
    // net exceeds gross.
    a.discount = Pricing::round2(a.gross - line.net);
    // With quantity 0 or below, netUnit and the goods' VAT stay 0, which avoids a division by
    // zero; the expense's VAT below is still added.
    if (line.quantity > 0) {
        a.netUnit = Pricing::round2(line.net / line.quantity);
        a.vat = Pricing::vatOf(line.net, line.vat);
    }
    // The expense is taxed at the line's own rate and added after rounding each part, so the
    // line's VAT is the sum of two rounded figures.
    a.vat = Pricing::round2(a.vat + Pricing::vatOf(line.expense, line.vat));
    return a;
}

// The waybill kind is shown only when there is a waybill number; otherwise the cell is empty even
// if a kind was stored.
QString waybillKindOrNone(const InvoiceHeader &h)
{
    return h.waybillNo.isEmpty() ? QString() : h.waybillKind;
}

} // namespace

QString StatementTables::typeName(const QString &kind)
{
    // Built once on first call; lookups are by the exact booked spelling, including the dotted
    // capital İ.
    static const QHash<QString, QString> names = {{u"FATURA"_s, u"Satış Faturası"_s},
                                                  {u"İADE FATURA"_s, u"İade Faturası"_s},
                                                  {u"TAHSİLAT"_s, u"Tahsilat"_s},
                                                  {u"TEDİYE"_s, u"Tediye"_s},
                                                  {u"DEVİR"_s, u"Devir"_s}};
    // A kind not in the table comes back unchanged, so an unknown kind "X" shows as "X".
    return names.value(kind, kind);
}

QByteArray StatementTables::statement(int accountId, const QList<StatementEntry> &entries)
{
    TableWriter writer({{u"CARINO"_s, FieldType::Int32, 0},
                        {u"TARIH"_s, FieldType::DateTime, 0},
                        {u"TURADI"_s, FieldType::Text, 40},
                        {u"EVRAK"_s, FieldType::Text, 30},
                        {u"BORC"_s, FieldType::Double, 0},
                        {u"ALACAK"_s, FieldType::Double, 0},
                        {u"KUR"_s, FieldType::Text, 5},
                        {u"BAKIYE"_s, FieldType::Double, 0},
                        {u"D"_s, FieldType::Text, 1},
                        {u"IDNO"_s, FieldType::Int32, 0},
                        {u"ACIKLAMA"_s, FieldType::Text, 200}});
    // The running balance starts at zero, so entries must already be in the order they should
    // accumulate in.
    double balance = 0;
    for (const StatementEntry &e : entries) {
        // Rounded at each step so cent errors cannot build up. Example: debit 100 gives 100 "B"; a
        // following credit of 140 gives -40 "A".
        balance = Pricing::round2(balance + e.debit - e.credit);
        // An entry tied to an invoice takes the invoice id; otherwise it takes the collection id,
        // which may itself be 0 for an entry tied to neither.
        const int document = e.invoiceId > 0 ? e.invoiceId : e.collectionId;
        add(writer, {accountId, dateOrNull(e.date), typeName(e.kind), e.documentNo, e.debit, e.credit, u"TL"_s, balance,
                     side(balance), document, e.description});
    }
    return writer.finish();
}

// Always a single row, whatever the balance.
QByteArray StatementTables::carried(int accountId, const QDate &day, const CarriedBalance &balance)
{
    TableWriter writer({{u"CARINO"_s, FieldType::Int32, 0},
                        {u"TARIH"_s, FieldType::DateTime, 0},
                        {u"BORC"_s, FieldType::Double, 0},
                        {u"ALACAK"_s, FieldType::Double, 0},
                        {u"BAKIYE"_s, FieldType::Double, 0},
                        {u"D"_s, FieldType::Text, 1}});
    // The balance carried is debit minus credit, rounded to cents; its sign decides D the same way
    // the statement does.
    const double rest = Pricing::round2(balance.debit - balance.credit);
    add(writer, {accountId, dateOrNull(day), balance.debit, balance.credit, rest, side(rest)});
    return writer.finish();
}

QByteArray StatementTables::invoiceLines(const InvoiceHeader &h, const QList<InvoiceLine> &lines)
{
    TableWriter writer({{u"OEMNO"_s, FieldType::Text, 40},
                        {u"STOKADI"_s, FieldType::Text, 120},
                        {u"FINISHKOD"_s, FieldType::Text, 30},
                        {u"MARKA"_s, FieldType::Text, 40},
                        {u"MODEL"_s, FieldType::Text, 60},
                        {u"ANAGRUP"_s, FieldType::Text, 40},
                        {u"BIRIM"_s, FieldType::Text, 10},
                        {u"STOKHAR_MIKTAR"_s, FieldType::Double, 0},
                        {u"STOKHAR_TLBIRIMFIYATI"_s, FieldType::Double, 0},
                        {u"STOKHAR_TLTUTAR"_s, FieldType::Double, 0},
                        {u"STOKHAR_INDIRIM1"_s, FieldType::Double, 0},
                        {u"STOKHAR_INDIRIM2"_s, FieldType::Double, 0},
                        {u"KDV"_s, FieldType::Int32, 0},
                        {u"STOKHAR_TOPLAMINDIRIM"_s, FieldType::Double, 0},
                        {u"STOKHAR_TOPLAMMASRAF"_s, FieldType::Double, 0},
                        {u"STOKHAR_NETTLBIRIMFIYATI"_s, FieldType::Double, 0},
                        {u"STOKHAR_NETTLTUTAR"_s, FieldType::Double, 0},
                        {u"OZELKOD"_s, FieldType::Text, 20},
                        {u"BARKOD"_s, FieldType::Text, 40},
                        {u"STOKHAR_HAREKETTARIHI"_s, FieldType::DateTime, 0},
                        {u"STOKHAR_HAREKETTIPI2"_s, FieldType::Text, 40},
                        {u"EVRAKNO"_s, FieldType::Text, 30},
                        {u"STOKHAR_TLVERGI"_s, FieldType::Double, 0},
                        {u"IRSALIYEEVRAKNO"_s, FieldType::Text, 30},
                        {u"STOKHAR_IRSTARIHI"_s, FieldType::DateTime, 0},
                        {u"SATIRACIKLMASI"_s, FieldType::Text, 200},
                        {u"STOKHAR_SAAT"_s, FieldType::Text, 8},
                        {u"STOKHAR_VADE"_s, FieldType::Int32, 0},
                        {u"SIPARISEVRAKNO"_s, FieldType::Text, 30},
                        {u"SIPARISTARIHI"_s, FieldType::DateTime, 0},
                        {u"IRSALIYETIP2"_s, FieldType::Text, 30},
                        {u"STOKHAR_INDIRIM3"_s, FieldType::Double, 0},
                        {u"STOKHAR_INDIRIM4"_s, FieldType::Double, 0},
                        {u"STOKHAR_INDIRIM5"_s, FieldType::Double, 0},
                        {u"STOKHAR_INDIRIM6"_s, FieldType::Double, 0},
                        {u"STOKHAR_INDIRIM7"_s, FieldType::Double, 0},
                        {u"STOKHAR_INDIRIM8"_s, FieldType::Double, 0},
                        {u"STOKHAR_DOVIZBIRIMFIYATI"_s, FieldType::Double, 0},
                        {u"STOKHAR_DOVIZVERGI"_s, FieldType::Double, 0},
                        {u"STOKHAR_DOVIZTUTAR"_s, FieldType::Double, 0},
                        {u"STOKHAR_PARTI"_s, FieldType::Text, 20},
                        {u"STOKHAR_BEDEN"_s, FieldType::Text, 20},
                        {u"STOKHAR_RENK"_s, FieldType::Text, 20},
                        {u"STOKHAR_MASRAF1"_s, FieldType::Double, 0},
                        {u"STOKHAR_MASRAF2"_s, FieldType::Double, 0},
                        {u"STOKHAR_DOVIZTOPLAMINDIRIM"_s, FieldType::Double, 0},
                        {u"STOKHAR_DOVIZTOPLAMMASRAF"_s, FieldType::Double, 0},
                        {u"STOKHAR_NETDOVIZBIRIMFIYATI"_s, FieldType::Double, 0},
                        {u"STOKHAR_NETDOVIZTUTAR"_s, FieldType::Double, 0},
                        {u"STOKHAR_KURTL"_s, FieldType::Double, 0},
                        {u"SATICIADI"_s, FieldType::Text, 60},
                        {u"SIPARISTIPI"_s, FieldType::Int32, 0},
                        {u"IRSALIYETIPINO"_s, FieldType::Int32, 0},
                        {u"STOKCARIKOD"_s, FieldType::Text, 20},
                        {u"SUBE_NO"_s, FieldType::Int32, 0},
                        {u"STOKHAR_CARINO"_s, FieldType::Int32, 0},
                        {u"KUR_KURSIMGE"_s, FieldType::Text, 5},
                        {u"URETICIKODU"_s, FieldType::Text, 40},
                        {u"DPKOD"_s, FieldType::Text, 20},
                        {u"ENADI"_s, FieldType::Text, 120},
                        {u"PKOD"_s, FieldType::Text, 20},
                        {u"BELGENO"_s, FieldType::Text, 30},
                        {u"IDNO"_s, FieldType::Int32, 0}});
    // Whole days from issue date to due date. For example, due 30 days after issue gives 30. It is
    // 0 when either timestamp is missing, and negative if the due date comes first.
    const int dueDays = h.issuedAt.isValid() && h.dueAt.isValid() ? int(h.issuedAt.date().daysTo(h.dueAt.date())) : 0;
    // An order number appears only for invoices that came from an order (orderId above 0).
    const QString orderNo = h.orderId > 0 ? QString::number(h.orderId) : QString();
    for (const InvoiceLine &l : lines) {
        const LineAmounts a = amounts(l);
        // The values follow the column list one for one. Header fields repeat on every line.
        // Foreign-currency, lot, size, colour and extra-expense columns hold fixed 0 or empty
        // values. KURTL is 1.0 for TL. SIPARISTIPI is 1 when the invoice has an order, else 0.
        // BELGENO repeats the invoice number. Adding a column means adding its value at the same
        // position.
        add(writer, {l.oemNo,
                     l.name,
                     l.finishCode,
                     l.brand,
                     l.model,
                     l.mainGroup,
                     l.unit,
                     l.quantity,
                     l.unitPrice,
                     a.gross,
                     l.rates[0],
                     l.rates[1],
                     l.vat,
                     a.discount,
                     l.expense,
                     a.netUnit,
                     l.net,
                     l.specialCode,
                     l.code,
                     dateTimeOrNull(h.issuedAt),
                     typeName(h.kind),
                     h.invoiceNo,
                     a.vat,
                     h.waybillNo,
                     dateTimeOrNull(h.waybillAt),
                     QString(),
                     h.issuedAt.isValid() ? h.issuedAt.toString(u"HH:mm:ss"_s) : QString(),
                     dueDays,
                     orderNo,
                     dateTimeOrNull(h.orderedAt),
                     waybillKindOrNone(h),
                     l.rates[2],
                     l.rates[3],
                     0.0,
                     0.0,
                     0.0,
                     0.0,
                     0.0,
                     0.0,
                     0.0,
                     QString(),
                     QString(),
                     QString(),
                     0.0,
                     0.0,
                     0.0,
                     0.0,
                     0.0,
                     0.0,
                     1.0,
                     h.representative,
                     h.orderId > 0 ? 1 : 0,
                     0,
                     h.accountCode,
                     0,
                     h.accountId,
                     u"TL"_s,
                     l.makerCode,
                     l.dpCode,
                     l.otherName,
                     l.pCode,
                     h.invoiceNo,
                     h.id});
    }
    return writer.finish();
}

// A single row, computed from the same amounts() as invoiceLines.
QByteArray StatementTables::invoiceTotals(const QList<InvoiceLine> &lines)
{
    TableWriter writer({{u"TOPLAM"_s, FieldType::Double, 0},
                        {u"TOPLAMINDIRIM"_s, FieldType::Double, 0},
                        {u"MATRAH"_s, FieldType::Double, 0},
                        {u"KDVTUTAR"_s, FieldType::Double, 0},
                        {u"KDVDAHIL"_s, FieldType::Double, 0}});
    // Each a sum of the lines' amounts, as the invoice adds them; the total is net plus VAT.
    double gross = 0, discount = 0, net = 0, vat = 0;
    for (const InvoiceLine &l : lines) {
        const LineAmounts a = amounts(l);
        // Each running sum is rounded after every addition, so the totals match adding the
        // displayed, already rounded line figures.
        gross = Pricing::round2(gross + a.gross);
        discount = Pricing::round2(discount + a.discount);
        // MATRAH includes each line's expense as well as its net, matching the VAT, which also
        // covers the expenses.
        net = Pricing::round2(net + l.net + l.expense);
        vat = Pricing::round2(vat + a.vat);
    }
    // KDVDAHIL is MATRAH plus KDVTUTAR. For example, net 27 plus VAT 5.4 gives 32.4.
    add(writer, {gross, discount, net, vat, Pricing::round2(net + vat)});
    return writer.finish();
}

// One row for a single collection, always in TL with rate 1 and no foreign amount.
QByteArray StatementTables::collection(const Collection &c)
{
    TableWriter writer({{u"Tarih"_s, FieldType::DateTime, 0},
                        {u"Türü"_s, FieldType::Text, 20},
                        {u"Cins"_s, FieldType::Text, 30},
                        {u"Vade"_s, FieldType::DateTime, 0},
                        {u"Tutar"_s, FieldType::Double, 0},
                        {u"Açıklama"_s, FieldType::Text, 200},
                        {u"EvrakNo"_s, FieldType::Text, 30},
                        {u"Ref"_s, FieldType::Text, 30},
                        {u"Saat"_s, FieldType::Text, 8},
                        {u"Kur"_s, FieldType::Text, 5},
                        {u"KurTL"_s, FieldType::Double, 0},
                        {u"Döviz Tutar"_s, FieldType::Double, 0}});
    // Vade falls back to the receipt date when no due date is stored. Saat is empty when the
    // receipt time is invalid.
    add(writer,
        {dateOrNull(c.receivedAt.date()), typeName(c.kind), c.means,
         dateOrNull(c.dueDate.isValid() ? c.dueDate : c.receivedAt.date()), c.amount, c.description, c.documentNo,
         c.reference, c.receivedAt.isValid() ? c.receivedAt.toString(u"HH:mm"_s) : QString(), u"TL"_s, 1.0, 0.0});
    return writer.finish();
}
