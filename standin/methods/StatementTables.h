#pragma once

#include "storage/StatementStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The account statement, an invoice with its totals and a collection as the readers the client
// loads into its tables.
namespace StatementTables {

// The type name a booked kind shows as in TURADI: "Satış Faturası", "İade Faturası", "Tahsilat",
// "Tediye", "Devir"; other kinds as they were booked. The client opens an invoice for a name with
// "Fatura" in it and a collection for "Tahsilat" and "Tediye".
QString typeName(const QString &kind);

// CARINO, TARIH, TURADI, EVRAK, BORC, ALACAK, KUR, BAKIYE, D, IDNO, ACIKLAMA: one row per entry in
// the given order. BAKIYE runs over the rows, rounded to cents at every row, and D marks its side
// ("B" debit, "A" credit, " " none); IDNO is the invoice or collection behind the row, else 0.
QByteArray statement(int accountId, const QList<StatementEntry> &entries);
// CARINO, TARIH, BORC, ALACAK, BAKIYE, D: what the account carries into the day.
QByteArray carried(int accountId, const QDate &day, const CarriedBalance &balance);

// One row per invoice line with the product's details, the amounts worked out from the line (gross,
// discount, net and VAT per unit as the basket prices them) and the invoice's header on every row.
QByteArray invoiceLines(const InvoiceHeader &header, const QList<InvoiceLine> &lines);
// TOPLAM (gross), TOPLAMINDIRIM, MATRAH (net with the expenses), KDVTUTAR, KDVDAHIL (net plus VAT):
// each the sum of the lines' amounts rounded to kuruş, as an order's totals are added.
QByteArray invoiceTotals(const QList<InvoiceLine> &lines);

// Tarih, Türü, Cins, Vade, Tutar, Açıklama, EvrakNo, Ref, Saat, Kur, KurTL, Döviz Tutar.
QByteArray collection(const Collection &collection);

} // namespace StatementTables
