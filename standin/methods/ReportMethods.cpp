/*
 * Serves RaporGetir, which turns a report request into a PDF. The method reads and checks the
 * arguments into a Request, takes the caller from the session or from idno, and admits only active
 * staff of customer type 1 or 2. Report 6 with account 0 goes to receivables across the caller's
 * accounts. Otherwise the account must exist and lie in the caller's scope, and accountSummary or
 * salesTable fills a ReportPdf::Report of heading pairs and tables. The helpers amount, day and
 * side give every figure the Turkish money format, dates as day.month.year, and a debit or credit
 * marker.
 */
#include "documents/ReportPdf.h"
#include "listener/MethodRegistry.h"
#include "methods/CallerCheck.h"
#include "methods/Guarded.h"
#include "methods/StandinMethods.h"
#include "platform/table/DayNumber.h"
#include "platform/table/NumberFormat.h"
#include "storage/Storage.h"

#include <QDebug>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Bounds handed to args.number for the tarih1 and tarih2 day numbers.
constexpr double firstDay = -693593;
constexpr double lastDay = 2958465;
constexpr int maxNameLength = 100;

// The reports the customer selection asks for by number.
constexpr int summaryReport = 6; // one account's summary; with account 0, the receivables of many
constexpr int salesReport = 7;   // one account's purchases and sales month by month

// Order states shown in the summary, in this order. Each of the six gets a row even when the
// summary holds no orders in it, and states outside this list are neither shown nor counted in the
// totals.
const QList<std::pair<int, QString>> stateNames = {{2, u"Yeni Alınan"_s}, {3, u"Onaylanan"_s},
                                                   {4, u"Görülen"_s},     {5, u"Eksik Hazırlanan"_s},
                                                   {6, u"Hazırlanan"_s},  {7, u"Sevk Edilen"_s}};

// Money in the Turkish format with two decimals, so 1250.75 shows as "1.250,75" and -80 as
// "-80,00".
QString amount(double value)
{
    return NumberFormat(u"#,###,##0.00"_s).format(value, QLocale(QLocale::Turkish, QLocale::Turkey));
}

QString day(const QDate &date)
{
    return date.toString(u"dd.MM.yyyy"_s);
}

QString side(double balance)
{
    // Amounts within 0.004 of zero count as settled and get no marker, so 0.003 shows no suffix;
    // 12.5 gets " (B)" and -12.5 gets " (A)".
    return balance > 0.004 ? u" (B)"_s : balance < -0.004 ? u" (A)"_s : QString();
}

// What RaporGetir gathers before building: the checked caller, the account (0 for the many-account
// summary), the saticiadi text and the period. Only salesTable reads to.
struct Request
{
    SessionUser user;
    int accountId = 0;
    QString representative;
    QDate from;
    QDate to;
};

// One account's standing on r.from: a totals table with debit, credit, their difference as the
// balance and the overdue debt, then an order table by state. A non-empty saticiadi replaces the
// account's own representative in the heading.
ReportPdf::Report accountSummary(Storage &storage, const Request &r, const CustomerAccount &account)
{
    const ReportStore::Summary s = storage.reports().summary(account.id, r.from);
    ReportPdf::Report report;
    report.title = u"Cari Özeti"_s;
    report.about = {{u"Cari Kodu"_s, account.code},
                    {u"Cari Adı"_s, account.name},
                    {u"Satıcı"_s, r.representative.isEmpty() ? account.representative : r.representative},
                    {u"Tarih"_s, day(r.from)}};
    // Debit less credit: debit 1000 and credit 250 give 750, shown as "750,00 (B)".
    const double balance = s.debit - s.credit;
    ReportPdf::Table totals;
    totals.heading = u"Hesap Durumu"_s;
    totals.columns = {{u"Kalem"_s, 300}, {u"Tutar (TL)"_s, 215, true}};
    totals.rows = {{u"Toplam Borç"_s, amount(s.debit)},
                   {u"Toplam Alacak"_s, amount(s.credit)},
                   {u"Bakiye"_s, amount(balance) + side(balance)},
                   {u"Vadesi Geçen Borç"_s, amount(s.overdue)}};
    ReportPdf::Table orders;
    orders.heading = u"Siparişler"_s;
    orders.columns = {{u"Durum"_s, 255}, {u"Sipariş Adedi"_s, 110, true}, {u"Net Tutar (TL)"_s, 150, true}};
    int count = 0;
    double net = 0;
    for (const auto &[state, name] : stateNames) {
        const auto [n, total] = s.ordersByState.value(state);
        orders.rows.append({name, QString::number(n), amount(total)});
        count += n;
        net += total;
    }
    // The totals add only the six listed states, so they match the rows above.
    orders.totals = {u"Toplam"_s, QString::number(count), amount(net)};
    report.tables = {totals, orders};
    return report;
}

// Month-by-month purchases and sales of one account between r.from and r.to. Each row and the
// total show invoiced less collected as Fark, so invoiced 900 and collected 600 give 300,00.
ReportPdf::Report salesTable(Storage &storage, const Request &r, const CustomerAccount &account)
{
    ReportPdf::Report report;
    report.title = u"Cari Alış Satış Tablosu (Satıcılı)"_s;
    report.about = {{u"Cari Kodu"_s, account.code},
                    {u"Cari Adı"_s, account.name},
                    {u"Satıcı"_s, r.representative.isEmpty() ? account.representative : r.representative},
                    {u"Dönem"_s, day(r.from) + u" - "_s + day(r.to)}};
    ReportPdf::Table table;
    table.columns = {{u"Ay"_s, 95},
                     {u"Sipariş"_s, 50, true},
                     {u"Sipariş Tutarı"_s, 95, true},
                     {u"Satış (Borç)"_s, 95, true},
                     {u"Tahsilat (Alacak)"_s, 95, true},
                     {u"Fark"_s, 85, true}};
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    int orders = 0;
    double ordered = 0, invoiced = 0, collected = 0;
    for (const ReportStore::Month &m : storage.reports().months(account.id, r.from, r.to)) {
        // m.month is read as a year-month text: -01 is appended and the result parsed as an ISO
        // date, so the row is labelled with the Turkish month name and year.
        const QDate first = QDate::fromString(m.month + u"-01"_s, Qt::ISODate);
        table.rows.append({turkish.toString(first, u"MMMM yyyy"_s), QString::number(m.orders), amount(m.ordered),
                           amount(m.invoiced), amount(m.collected), amount(m.invoiced - m.collected)});
        orders += m.orders;
        ordered += m.ordered;
        invoiced += m.invoiced;
        collected += m.collected;
    }
    table.totals = {u"Toplam"_s,      QString::number(orders), amount(ordered),
                    amount(invoiced), amount(collected),       amount(invoiced - collected)};
    // Text given for a period in which the store returns no months.
    table.empty = u"Bu dönemde hareket yok."_s;
    report.tables = {table};
    return report;
}

// Receivables of many accounts on r.from, one row per account the store returns. The not-yet-due
// part is computed here as balance less overdue, so balance 500 and overdue 200 give 300.
ReportPdf::Report receivables(Storage &storage, const Request &r)
{
    // "." (or nothing) asks for every account the caller looks after; a name for one representative's.
    const QString name = r.representative.trimmed();
    int representativeId = 0;
    // The caller's own name is treated like "." and gives representativeId 0. Any other name must
    // match a representative, or the request is refused.
    if (!name.isEmpty() && name != u"."_s && name != r.user.name) {
        representativeId = storage.customers().representativeNamed(name);
        if (representativeId == 0)
            throw MethodError(u"Temsilci bulunamadı: %1"_s.arg(name));
    }
    ReportPdf::Report report;
    report.title = u"Cari Toplu Alacak Vadeleri"_s;
    report.about = {{u"Temsilci"_s, representativeId > 0 ? name : u"Tümü"_s}, {u"Tarih"_s, day(r.from)}};
    ReportPdf::Table table;
    table.columns = {{u"Cari Kodu"_s, 62},    {u"Cari Adı"_s, 165},          {u"Satıcı"_s, 78},
                     {u"Bakiye"_s, 70, true}, {u"Vadesi Geçen"_s, 70, true}, {u"Vadesi Gelmemiş"_s, 70, true}};
    double balance = 0, overdue = 0;
    // Both the caller's scope and the representative id go to the store; 0 means no single
    // representative was picked.
    for (const ReportStore::Receivable &a :
         storage.reports().receivables(CallerCheck::scopeOf(r.user), representativeId, r.from)) {
        table.rows.append(
            {a.code, a.name, a.representative, amount(a.balance), amount(a.overdue), amount(a.balance - a.overdue)});
        balance += a.balance;
        overdue += a.overdue;
    }
    // The totals row counts the accounts in the second column and leaves the representative column
    // empty.
    table.totals = {u"Toplam"_s,     u"%1 cari"_s.arg(table.rows.size()),
                    QString(),       amount(balance),
                    amount(overdue), amount(balance - overdue)};
    report.tables = {table};
    return report;
}

} // namespace

void registerReportMethods(MethodRegistry &registry, Storage &storage)
{
    // Reports are for the distributor's staff, and a representative gets them only for the accounts
    // assigned to him. The caller is the signed-in user; idno, the user number the old clients send,
    // counts only where they are let in without a sign-in.
    registry.add(u"RaporGetir", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const qint32 number = args.int32(u"raporno", u"Rapor");
                     Request r;
                     r.accountId = args.int32(u"carino", u"Cari");
                     r.representative = args.text(u"saticiadi", maxNameLength, u"Satıcı");
                     r.from = DayNumber::toDateTime(args.number(u"tarih1", firstDay, lastDay, u"Tarih")).date();
                     r.to = DayNumber::toDateTime(args.number(u"tarih2", firstDay, lastDay, u"Tarih")).date();
                     // The report number and the period are checked before any look-up of the user
                     // or the account.
                     if (number != summaryReport && number != salesReport)
                         throw MethodError(u"Bilinmeyen rapor: %1"_s.arg(number));
                     // Checked for both reports, though only salesTable reads r.to, so a summary
                     // also needs tarih2 not before tarih1.
                     if (r.from > r.to)
                         throw MethodError(u"Başlangıç tarihi bitiş tarihinden sonra olamaz."_s);
                     const qint32 sentUser = args.int32(u"idno", u"Kullanıcı");
                     // A signed-in session wins; idno is looked up only when the context carries
                     // no user.
                     const std::optional<SessionUser> user =
                         context.user ? std::optional(*context.user) : storage.users().byId(sentUser);
                     // An unknown idno yields no user and is refused with the same text as an
                     // inactive or non-staff user.
                     if (!user || !user->active || (user->customerType != 1 && user->customerType != 2))
                         throw MethodError(u"Raporlar yalnızca dağıtıcının yetkili kullanıcılarına açıktır."_s);
                     r.user = *user;

                     ReportPdf::Report report;
                     // Report 6 with account 0 skips the account and coverage checks; receivables
                     // passes the caller's scope to the store instead.
                     if (number == summaryReport && r.accountId == 0) {
                         report = receivables(storage, r);
                     } else {
                         const std::optional<CustomerAccount> account = storage.customers().account(r.accountId);
                         if (!account)
                             throw MethodError(u"Cari hesap bulunamadı: %1"_s.arg(r.accountId));
                         // An existing account outside the caller's scope is refused with its own
                         // message.
                         if (!storage.customers().covers(CallerCheck::scopeOf(*user), r.accountId))
                             throw MethodError(u"Bu cari hesap size bağlı değil; raporunu alamazsınız."_s);
                         report = number == summaryReport ? accountSummary(storage, r, *account)
                                                          : salesTable(storage, r, *account);
                     }
                     report.company = storage.statement().distributor().name;
                     report.created = QDateTime::currentDateTime();
                     QString error;
                     // On failure the writer's error text is logged and returned to the client as
                     // the method's error.
                     const std::optional<QByteArray> pdf = ReportPdf::write(report, &error);
                     if (!pdf) {
                         qWarning().noquote() << u"RaporGetir:"_s << error;
                         throw MethodError(error);
                     }
                     qInfo().noquote() << u"rapor verildi:"_s << number << u"cari"_s << r.accountId << u"kullanıcı"_s
                                       << user->name;
                     // The PDF goes back as a stream, with its byte length in size.
                     return args.reply(RpcValue::stream(*pdf), {{u"size", RpcValue::int64(pdf->size())}});
                 }));
}
