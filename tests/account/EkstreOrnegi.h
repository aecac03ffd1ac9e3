/*
 * Holds the expected statement-screen contents for account 51 and the SQL that produces them.
 * beklenen lists the eight rows in display order, each with its running balance and side. sql
 * holds the invoice, line, collection and statement inserts that a test runs against the server's
 * database before the statement is loaded. The two lists must be changed together, because each
 * expected row follows from one statement_entries insert.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Eight movements of account 51 ("BAŞKA CARİ", no other data), with their running balance worked
// out by hand to the kuruş. The opening balance is booked last but dated first; two movements share
// a day and stay in booking order.
namespace EkstreOrnegi {

// These ids match the account, invoice and collection ids in the SQL below. The third invoice and
// the second and third collections are written there as literals (7003, 7102, 7103).
inline constexpr int account = 51;
inline constexpr int invoiceId = 7001;
inline constexpr int returnInvoiceId = 7002;
inline constexpr int collectionId = 7101;

// One expected statement row, as the screen shows it.
struct Satir
{
    QString tarih; // dd.MM.yyyy
    // The displayed type name, not the stored kind: FATURA shows as Satış Faturası, İADE FATURA as
    // İade Faturası and TEDİYE as Tediye, while DÜZELTME stays as stored.
    QString turAdi;
    QString evrak;
    double borc;
    double alacak;
    // Debit minus credit, summed down the rows: 1000 + 1234.56 − 500 + 0 − 234.56 − 2000 + 499.90
    // + 0.10 ends at exactly 0.00.
    double bakiye;
    // B while the balance is positive, A while it is negative and a single space at zero, as the
    // rows below show.
    QString taraf;
    // The linked invoice or collection id. It is 0 for the opening balance and the correction,
    // which link to neither.
    int idno;
};

// Debits total 1000 + 1234.56 + 499.90 + 0.10 = 2734.56, and credits total 500 + 234.56 + 2000 =
// 2734.56, which is why the last balance is zero.
inline const QList<Satir> beklenen = {
    {QStringLiteral("01.01.2025"), QStringLiteral("Devir"), QStringLiteral("DEVİR"), 1000.00, 0, 1000.00,
     QStringLiteral("B"), 0},
    {QStringLiteral("05.01.2025"), QStringLiteral("Satış Faturası"), QStringLiteral("ORV7001"), 1234.56, 0, 2234.56,
     QStringLiteral("B"), invoiceId},
    {QStringLiteral("05.01.2025"), QStringLiteral("Tahsilat"), QStringLiteral("TH7101"), 0, 500.00, 1734.56,
     QStringLiteral("B"), collectionId},
    {QStringLiteral("12.01.2025"), QStringLiteral("DÜZELTME"), QStringLiteral("D-1"), 0, 0, 1734.56,
     QStringLiteral("B"), 0},
    {QStringLiteral("20.01.2025"), QStringLiteral("İade Faturası"), QStringLiteral("IADE7002"), 0, 234.56, 1500.00,
     QStringLiteral("B"), returnInvoiceId},
    {QStringLiteral("01.02.2025"), QStringLiteral("Tahsilat"), QStringLiteral("TH7102"), 0, 2000.00, -500.00,
     QStringLiteral("A"), 7102},
    {QStringLiteral("10.02.2025"), QStringLiteral("Tediye"), QStringLiteral("TD7103"), 499.90, 0, -0.10,
     QStringLiteral("A"), 7103},
    {QStringLiteral("15.02.2025"), QStringLiteral("Satış Faturası"), QStringLiteral("ORV7003"), 0.10, 0, 0.00,
     QStringLiteral(" "), 7003},
};

// The rows, written with plain SQL that both databases take.
inline const QStringList sql = {
    QStringLiteral("INSERT INTO invoices (id, account_id, invoice_no, issued_on, due_on, total) VALUES "
                   "(7001, 51, 'ORV7001', '2025-01-05T09:00:00', '2025-02-04T09:00:00', 1234.56), "
                   "(7002, 51, 'IADE7002', '2025-01-20T09:00:00', '2025-01-20T09:00:00', 234.56), "
                   "(7003, 51, 'ORV7003', '2025-02-15T09:00:00', '2025-03-17T09:00:00', 0.10)"),
    // 4 × 300 with 10 % and 5 % off: 1.026,00 net, 1.231,20 with 20 % VAT; a packing expense of 2,80
    // is 3,36 with its VAT, 1.234,56 in all.
    QStringLiteral("INSERT INTO invoice_lines (invoice_id, line_no, product_id, name, quantity, unit_price, vat, net, "
                   "rate1, rate2, expense) VALUES (7001, 1, NULL, 'YAĞ FİLTRESİ FIAT DOBLO 1.3 MJET', 4, 300, 20, "
                   "1026, 10, 5, 2.80)"),
    QStringLiteral("INSERT INTO collections (id, account_id, received_on, kind, amount, description) VALUES "
                   "(7101, 51, '2025-01-05T16:00:00', 'Nakit', 500, 'Kasaya nakit ödeme'), "
                   "(7102, 51, '2025-02-01T11:00:00', 'Havale', 2000, 'Havale'), "
                   "(7103, 51, '2025-02-10T11:00:00', 'Havale', 499.90, 'Fazla ödemenin iadesi')"),
    QStringLiteral(
        "INSERT INTO statement_entries (account_id, entry_date, due_date, kind, document_no, description, debit, "
        "credit, invoice_id, collection_id) VALUES "
        "(51, '2025-01-05T09:00:00', '2025-02-04T09:00:00', 'FATURA', 'ORV7001', 'Satış faturası', 1234.56, 0, 7001, "
        "NULL), "
        "(51, '2025-01-05T16:00:00', '2025-01-05T16:00:00', 'TAHSİLAT', 'TH7101', 'Kasaya nakit ödeme', 0, 500, NULL, "
        "7101), "
        "(51, '2025-01-12T12:00:00', '2025-01-12T12:00:00', 'DÜZELTME', 'D-1', 'Kayıt düzeltmesi', 0, 0, NULL, NULL), "
        "(51, '2025-01-20T09:00:00', '2025-01-20T09:00:00', 'İADE FATURA', 'IADE7002', 'İade', 0, 234.56, 7002, NULL), "
        "(51, '2025-02-01T11:00:00', '2025-02-01T11:00:00', 'TAHSİLAT', 'TH7102', 'Havale', 0, 2000, NULL, 7102), "
        "(51, '2025-02-10T11:00:00', '2025-02-10T11:00:00', 'TEDİYE', 'TD7103', 'Fazla ödemenin iadesi', 499.90, 0, "
        "NULL, 7103), "
        "(51, '2025-02-15T09:00:00', '2025-03-17T09:00:00', 'FATURA', 'ORV7003', 'Satış faturası', 0.10, 0, 7003, "
        "NULL), "
        "(51, '2025-01-01T00:00:00', '2025-01-01T00:00:00', 'DEVİR', 'DEVİR', 'Önceki dönemden devir', 1000, 0, NULL, "
        "NULL)"),
};

} // namespace EkstreOrnegi
