/*
 * Reads an account's statement entries, balances, invoices, collections and card payments. It
 * records a card payment as a collection, a statement entry, a card payment row and a balance
 * change inside one transaction, then reads the payment back. Dates are stored as ISO texts and
 * parsed back by when and day, which give invalid values for empty texts. paymentAmountProblem
 * checks an amount before anything is written. parseAmount and cardMask turn typed text into an
 * amount and a masked card number.
 */
#include "storage/StatementStore.h"

#include "storage/Database.h"
#include "storage/Sql.h"
#include "storage/StorageError.h"
#include "storage/Transaction.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// An empty or malformed text gives an invalid QDateTime, which is how the COALESCE(…, '') columns
// below mark a missing time.
QDateTime when(const QVariant &iso)
{
    return QDateTime::fromString(iso.toString(), Qt::ISODate);
}

QDate day(const QVariant &iso)
{
    return when(iso).date();
}

QString dayText(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

} // namespace

QList<StatementEntry> StatementStore::entries(int accountId, const QDate &from, const QDate &to) const
{
    // Days are compared as ISO texts: "2025-03-01T09:00:00" sorts between "2025-03-01" and "2025-03-02".
    Sql query(m_database.connection(),
              u"SELECT id, entry_date, due_date, kind, document_no, description, debit, credit, "
              "COALESCE(invoice_id, 0), COALESCE(collection_id, 0) FROM statement_entries "
              "WHERE account_id = ? AND entry_date >= ? AND entry_date < ? ORDER BY entry_date, id"_s);
    query.bind(accountId);
    // Without a start, '0000' sorts before every ISO date, and without an end, '9999' sorts after
    // every one.
    query.bind(from.isValid() ? dayText(from) : u"0000"_s);
    // The bound is exclusive, so it is the day after to: a to of 2025-03-31 binds 2025-04-01 and
    // keeps the whole last day.
    query.bind(to.isValid() ? dayText(to.addDays(1)) : u"9999"_s);
    query.exec();
    QList<StatementEntry> result;
    while (query.next()) {
        StatementEntry e;
        e.id = query.value(0).toInt();
        e.date = day(query.value(1));
        e.dueDate = day(query.value(2));
        e.kind = query.value(3).toString();
        e.documentNo = query.value(4).toString();
        e.description = query.value(5).toString();
        e.debit = query.value(6).toDouble();
        e.credit = query.value(7).toDouble();
        // COALESCE turns a missing link into 0, so 0 means the entry belongs to no invoice or no
        // collection.
        e.invoiceId = query.value(8).toInt();
        e.collectionId = query.value(9).toInt();
        result.append(e);
    }
    return result;
}

CarriedBalance StatementStore::carriedBefore(int accountId, const QDate &day) const
{
    Sql query(m_database.connection(),
              u"SELECT COALESCE(SUM(debit), 0), COALESCE(SUM(credit), 0) FROM statement_entries "
              "WHERE account_id = ? AND entry_date < ?"_s);
    query.bind(accountId).bind(dayText(day)).exec();
    // An aggregate without GROUP BY yields one row even with no entries, and COALESCE turns its
    // NULL sums into 0, so an account with no earlier entries carries 0 and 0.
    if (!query.next())
        return {};
    // Debit and credit are rounded separately by Pricing::round2, not their difference.
    return {Pricing::round2(query.value(0).toDouble()), Pricing::round2(query.value(1).toDouble())};
}

double StatementStore::balance(int accountId) const
{
    Sql query(m_database.connection(),
              u"SELECT COALESCE(SUM(debit), 0) - COALESCE(SUM(credit), 0) FROM statement_entries "
              "WHERE account_id = ?"_s);
    query.bind(accountId);
    // scalar finishes the statement after reading the one row; an account without entries gives 0.
    return Pricing::round2(Sql::scalar(query).toDouble());
}

std::optional<InvoiceHeader> StatementStore::invoice(int invoiceId) const
{
    // The kind is the smallest kind among the invoice's statement entries, or 'FATURA' when it has
    // none. The LEFT JOINs keep an invoice that has no order or representative, and give empty
    // texts for them.
    Sql query(m_database.connection(),
              u"SELECT i.id, i.account_id, a.code, i.invoice_no, i.issued_on, i.due_on, i.total, "
              "COALESCE(i.order_id, 0), COALESCE(o.created_at, ''), COALESCE(r.name, ''), "
              "COALESCE((SELECT MIN(s.kind) FROM statement_entries s WHERE s.invoice_id = i.id), 'FATURA'), "
              "i.waybill_no, COALESCE(i.waybill_on, ''), i.waybill_kind FROM invoices i "
              "JOIN accounts a ON a.id = i.account_id LEFT JOIN orders o ON o.id = i.order_id "
              "LEFT JOIN representatives r ON r.id = a.representative_id WHERE i.id = ?"_s);
    query.bind(invoiceId).exec();
    if (!query.next())
        return std::nullopt;
    InvoiceHeader h;
    h.id = query.value(0).toInt();
    h.accountId = query.value(1).toInt();
    h.accountCode = query.value(2).toString();
    h.invoiceNo = query.value(3).toString();
    h.issuedAt = when(query.value(4));
    h.dueAt = when(query.value(5));
    h.total = query.value(6).toDouble();
    h.orderId = query.value(7).toInt();
    // Invalid when the invoice has no order, since the missing creation time arrives as ''.
    h.orderedAt = when(query.value(8));
    h.representative = query.value(9).toString();
    h.kind = query.value(10).toString();
    h.waybillNo = query.value(11).toString();
    h.waybillAt = when(query.value(12));
    h.waybillKind = query.value(13).toString();
    return h;
}

QList<InvoiceLine> StatementStore::invoiceLines(int invoiceId) const
{
    Sql query(m_database.connection(),
              u"SELECT l.line_no, COALESCE(l.product_id, 0), l.name, l.quantity, l.unit_price, l.vat, l.net, "
              "l.rate1, l.rate2, l.rate3, l.rate4, COALESCE(p.code, ''), COALESCE(p.barcode, ''), "
              "COALESCE(p.other_name, ''), COALESCE(p.oem_no, ''), COALESCE(p.finish_code, ''), "
              "COALESCE(p.maker_code, ''), COALESCE(p.brand, ''), COALESCE(p.model, ''), COALESCE(p.main_group, ''), "
              "COALESCE(p.special_code, ''), COALESCE(p.unit, 'ADET'), COALESCE(p.dp_code, ''), "
              "COALESCE(p.p_code, ''), l.expense FROM invoice_lines l LEFT JOIN products p ON p.id = l.product_id "
              "WHERE l.invoice_id = ? ORDER BY l.line_no, l.id"_s);
    // Lines come in line_no order, with the row id breaking ties. A line whose product is unset or
    // gone keeps its own name and amounts, with empty product texts and the unit 'ADET'.
    query.bind(invoiceId).exec();
    QList<InvoiceLine> lines;
    while (query.next()) {
        InvoiceLine l;
        l.lineNo = query.value(0).toInt();
        l.productId = query.value(1).toInt();
        l.name = query.value(2).toString();
        l.quantity = query.value(3).toDouble();
        l.unitPrice = query.value(4).toDouble();
        l.vat = query.value(5).toInt();
        l.net = query.value(6).toDouble();
        l.rates = {query.value(7).toDouble(), query.value(8).toDouble(), query.value(9).toDouble(),
                   query.value(10).toDouble()};
        l.code = query.value(11).toString();
        l.barcode = query.value(12).toString();
        l.otherName = query.value(13).toString();
        l.oemNo = query.value(14).toString();
        l.finishCode = query.value(15).toString();
        l.makerCode = query.value(16).toString();
        l.brand = query.value(17).toString();
        l.model = query.value(18).toString();
        l.mainGroup = query.value(19).toString();
        l.specialCode = query.value(20).toString();
        l.unit = query.value(21).toString();
        l.dpCode = query.value(22).toString();
        l.pCode = query.value(23).toString();
        l.expense = query.value(24).toDouble();
        lines.append(l);
    }
    return lines;
}

std::optional<Collection> StatementStore::collection(int collectionId) const
{
    // The LEFT JOINs can give several rows. Only the first, with the lowest entry id, is read, so
    // the oldest statement entry supplies the kind, document number and due date.
    Sql query(m_database.connection(),
              u"SELECT c.id, c.account_id, c.received_on, c.kind, c.amount, c.description, COALESCE(s.kind, ''), "
              "COALESCE(s.document_no, ''), COALESCE(s.due_date, ''), COALESCE(p.reference_no, '') FROM collections c "
              "LEFT JOIN statement_entries s ON s.collection_id = c.id "
              "LEFT JOIN card_payments p ON p.collection_id = c.id WHERE c.id = ? ORDER BY s.id"_s);
    query.bind(collectionId).exec();
    if (!query.next())
        return std::nullopt;
    Collection c;
    c.id = query.value(0).toInt();
    c.accountId = query.value(1).toInt();
    c.receivedAt = when(query.value(2));
    c.means = query.value(3).toString();
    c.amount = query.value(4).toDouble();
    c.description = query.value(5).toString();
    // With no statement entry the kind is empty, and the Collection's own default is kept.
    if (!query.value(6).toString().isEmpty())
        c.kind = query.value(6).toString();
    c.documentNo = query.value(7).toString();
    c.dueDate = day(query.value(8));
    c.reference = query.value(9).toString();
    return c;
}

int StatementStore::cardPaymentOf(int collectionId) const
{
    Sql query(m_database.connection(), u"SELECT id FROM card_payments WHERE collection_id = ?"_s);
    query.bind(collectionId);
    // 0 when the collection has no card payment, since an invalid QVariant converts to 0.
    return Sql::scalar(query).toInt();
}

std::optional<CardPayment> StatementStore::cardPayment(int id) const
{
    Sql query(m_database.connection(),
              u"SELECT p.id, p.account_id, a.code, a.name, p.collection_id, p.paid_at, p.amount, p.card_mask, "
              "p.reference_no, p.channel FROM card_payments p JOIN accounts a ON a.id = p.account_id WHERE p.id = ?"_s);
    query.bind(id).exec();
    if (!query.next())
        return std::nullopt;
    CardPayment p;
    p.id = query.value(0).toInt();
    p.accountId = query.value(1).toInt();
    p.accountCode = query.value(2).toString();
    p.accountName = query.value(3).toString();
    p.collectionId = query.value(4).toInt();
    p.paidAt = when(query.value(5));
    p.amount = query.value(6).toDouble();
    p.cardMask = query.value(7).toString();
    p.reference = query.value(8).toString();
    p.channel = query.value(9).toString();
    return p;
}

std::optional<int> StatementStore::accountByCode(const QString &code) const
{
    Sql query(m_database.connection(), u"SELECT id FROM accounts WHERE code = ?"_s);
    // The code is trimmed first; nullopt when no account has it.
    query.bind(code.trimmed());
    const QVariant id = Sql::scalar(query);
    if (!id.isValid())
        return std::nullopt;
    return id.toInt();
}

Distributor StatementStore::distributor() const
{
    // The distributor is the account with id 1. Without that row, a fixed name with an empty
    // address, city and phone is returned.
    Sql query(m_database.connection(), u"SELECT name, address, city, phone FROM accounts WHERE id = 1"_s);
    query.exec();
    if (!query.next())
        return {u"ORVANE OTOMOTİV"_s, {}, {}, {}};
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(), query.value(3).toString()};
}

CardPayment StatementStore::recordCardPayment(const NewCardPayment &payment)
{
    // Checked before the transaction opens, so a bad amount writes nothing.
    const QString problem = paymentAmountProblem(payment.amount);
    if (!problem.isEmpty())
        throw StorageError(problem);
    Transaction transaction(m_database);
    const QSqlDatabase &db = transaction.db();
    // A false result from lockAccount is reported as a missing account, before anything is
    // inserted.
    if (!transaction.lockAccount(payment.accountId))
        throw StorageError(u"Cari hesap bulunamadı: %1"_s.arg(payment.accountId));
    // An invalid paidAt means now. The same ISO text goes into received_on, the entry and due
    // dates, and paid_at.
    const QDateTime paidAt = payment.paidAt.isValid() ? payment.paidAt : QDateTime::currentDateTime();
    const QString at = paidAt.toString(Qt::ISODate);
    const QString description = u"Sanal POS kredi kartı tahsilatı"_s;

    Sql collection(db, u"INSERT INTO collections (account_id, received_on, kind, amount, description) "
                       "VALUES (?, ?, 'Kredi Kartı', ?, ?) RETURNING id"_s);
    collection.bind(payment.accountId).bind(at).bind(payment.amount).bind(description);
    // scalar finishes the RETURNING statement, so it does not hold up the commit.
    const int collectionId = Sql::scalar(collection).toInt();
    // Collection numbers never repeat, so neither do the references made from them.
    const QString reference = u"SP%1%2"_s.arg(paidAt.toString(u"yyyyMMdd"_s)).arg(collectionId, 8, 10, QChar(u'0'));

    Sql entry(db, u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, document_no, description, "
                  "credit, collection_id) VALUES (?, ?, ?, 'TAHSİLAT', ?, ?, ?, ?)"_s);
    entry.bind(payment.accountId).bind(at).bind(at).bind(reference).bind(description).bind(payment.amount);
    entry.bind(collectionId).exec();

    Sql card(db, u"INSERT INTO card_payments (account_id, collection_id, paid_at, amount, card_mask, reference_no, "
                 "channel) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id"_s);
    card.bind(payment.accountId).bind(collectionId).bind(at).bind(payment.amount).bind(payment.cardMask);
    card.bind(reference).bind(payment.channel);
    const int id = Sql::scalar(card).toInt();

    // The balance falls by the amount, matching the credit written on the statement entry.
    Sql balance(db, u"UPDATE accounts SET balance = balance - ? WHERE id = ?"_s);
    balance.bind(payment.amount).bind(payment.accountId).exec();
    transaction.commit();

    // Read back after the commit to pick up the account's code and name; a row that cannot be read
    // throws even though the payment is committed.
    std::optional<CardPayment> stored = cardPayment(id);
    if (!stored)
        throw StorageError(u"Kaydedilen ödeme okunamadı: %1"_s.arg(id));
    return *stored;
}

QString StatementStore::paymentAmountProblem(double amount)
{
    // Checked first because every comparison with NaN is false, so NaN would pass all the later
    // checks and come back as no problem.
    if (!std::isfinite(amount))
        return u"Tutar bir sayı olmalı."_s;
    if (amount <= 0)
        return u"Tutar sıfırdan büyük olmalı."_s;
    if (amount > maxPayment)
        return u"Tutar en çok 10.000.000,00 TL olabilir."_s;
    // The small tolerance absorbs binary error: 12.34 * 100 lands just under 1234 and passes,
    // while 12.345 * 100 is off by 0.5 and is refused.
    if (std::fabs(amount * 100 - std::round(amount * 100)) > 1e-6)
        return u"Tutarın en çok iki ondalık basamağı olabilir."_s;
    return {};
}

std::optional<double> StatementStore::parseAmount(const QString &text)
{
    // plain takes 1 to 12 digits with an optional dot or comma and one or two decimals. grouped
    // takes dots between groups of three and an optional comma with decimals.
    static const QRegularExpression plain(u"^(\\d{1,12})(?:[.,](\\d{1,2}))?$"_s);
    static const QRegularExpression grouped(u"^(\\d{1,3}(?:\\.\\d{3})+)(?:,(\\d{1,2}))?$"_s);
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch match = plain.match(trimmed);
    QString whole;
    // plain is tried first, so 1.23 is read as 1.23, while 1.234 fails plain and reads as 1234
    // through grouped.
    if (match.hasMatch()) {
        whole = match.captured(1);
    } else {
        match = grouped.match(trimmed);
        if (!match.hasMatch())
            return std::nullopt;
        whole = match.captured(1).remove(u'.');
    }
    // Only the grouped form can exceed twelve digits once its dots are removed; the limit matches
    // plain's limit.
    if (whole.size() > 12)
        return std::nullopt;
    // One decimal is padded on the right, so 5 becomes 50 cents and no decimals become 00. Adding
    // whole cents before dividing turns 1234,5 into 123450 / 100.0 = 1234.5.
    const QString cents = match.captured(2).leftJustified(2, u'0');
    return (whole.toLongLong() * 100 + cents.toInt()) / 100.0;
}

std::optional<QString> StatementStore::cardMask(const QString &lastFour)
{
    // Exactly four digits, with nothing around them, since the text is not trimmed; anything else
    // gives nullopt.
    static const QRegularExpression fourDigits(u"^\\d{4}$"_s);
    if (!fourDigits.match(lastFour).hasMatch())
        return std::nullopt;
    return u"**** **** **** "_s + lastFour;
}
