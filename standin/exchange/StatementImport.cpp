/*
 * Loads account statements from an ImportSource into invoices, invoice_lines, collections and
 * statement_entries, inside the caller's transaction. Loader::run reads every row, and take sorts
 * it by its kind. Collection rows and other entry rows are compared with what is stored and
 * written at once. Invoice rows are gathered by document number in m_invoices and written only
 * after the last row, each invoice as a whole. Each document is counted as added, changed or
 * unchanged, and writes happen only while the report has no problem, so rows after the first
 * problem are still checked and counted but not stored.
 */
#include "exchange/StatementImport.h"

#include "exchange/AccountCodes.h"
#include "exchange/ImportValue.h"
#include "storage/Pricing.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The enumerators index the source kind's field list, since column and values look fields up with
// fields.at. Their order must therefore match that list, and FieldCount sizes each row's value
// list.
enum Field {
    Kind,
    Account,
    Document,
    Date,
    Due,
    Description,
    Line,
    Code,
    Name,
    Quantity,
    Price,
    Vat,
    Rate1,
    Rate2,
    Rate3,
    Rate4,
    Amount,
    PaidBy,
    Debit,
    Credit,
    FieldCount
};

// These two texts are compared only with a row's kind after ImportSource::headerKey has folded it.
// They are never stored.
const QString invoiceKind = u"FATURA"_s;
const QString collectionKind = u"TAHSILAT"_s;
// The kind texts the statement shows.
const QString invoiceEntry = u"FATURA"_s;
const QString collectionEntry = u"TAHSİLAT"_s;

struct InvoiceLine
{
    // lineNo keys Invoice::lines, so lines are held, compared and written in line-number order,
    // not file order.
    int lineNo = 0;
    QVariant productId; // null: a line of no product (services, freight)
    QString name;
    double quantity = 0;
    double unitPrice = 0;
    int vat = 0;
    // The four rates from Rate1 to Rate4, each 0 when its cell is blank, are passed to
    // Pricing::line and stored with the line.
    Pricing::Rates rates{};
};

struct Invoice
{
    // A value of 0 marks an invoice just created by m_invoices[number] and not yet filled from a
    // row. Otherwise this is the file line of the invoice's first row, named when a later row
    // conflicts with it.
    qint64 firstLine = 0; // of the file
    int accountId = 0;
    // The account code as written on the first row, kept for the change notice.
    QString accountCode;
    QString date;
    QString due;
    QString description;
    QMap<int, InvoiceLine> lines;
};

class Loader
{
public:
    Loader(Transaction &transaction, ImportSource &source, ImportReport &report, ImportChanges &changes)
        : m_db(transaction.db()), m_source(source), m_report(report), m_changes(changes), m_accounts(m_db, report)
    {
    }

    void run()
    {
        ImportSource::Row row;
        // next reports unreadable rows itself. Each row it returns is counted, even one that take
        // then rejects.
        while (m_source.next(&row, m_report)) {
            ++m_report.rows;
            take(row);
        }
        // Invoices are written only once every row is in, because an invoice's lines may lie
        // anywhere in the file. They are written in document-number order.
        for (auto it = m_invoices.cbegin(); it != m_invoices.cend(); ++it)
            writeInvoice(it.key(), *it);
    }

private:
    QString column(int field) const { return m_source.kind().fields.at(field).column; }
    void fail(qint64 line, int field, const QString &reason) { m_report.problem(line, column(field), reason); }

    // The row's values; blank optional cells stay invalid.
    std::optional<QList<QVariant>> values(const ImportSource::Row &row)
    {
        // Every slot starts invalid, so a column the source lacks and a blank optional cell both
        // read as invalid below.
        QList<QVariant> values(FieldCount);
        bool ok = true;
        for (int field = 0; field < FieldCount; ++field) {
            // Key fields are read even when blank, so ImportValue can report them; a field the
            // source lacks is never read.
            if (!m_source.has(field) || (!m_source.kind().fields.at(field).key && row.blank(field)))
                continue;
            values[field] = ImportValue::read(row, field, m_source, m_report);
            // Reading goes on after a failure, so every bad cell in the row is reported, not only
            // the first.
            ok = ok && values.at(field).isValid();
        }
        return ok ? std::optional(values) : std::nullopt;
    }

    // The fields a kind needs, each named when missing.
    bool needs(const ImportSource::Row &row, const QList<QVariant> &values, std::initializer_list<int> fields)
    {
        bool ok = true;
        // Every missing field is reported, not just the first one.
        for (int field : fields) {
            if (!values.at(field).isValid()) {
                fail(row.line(), field, u"Bu satır türü için gerekli."_s);
                ok = false;
            }
        }
        return ok;
    }

    void take(const ImportSource::Row &row)
    {
        const std::optional<QList<QVariant>> read = values(row);
        if (!read)
            return;
        const QList<QVariant> &v = *read;
        // FATURA and TAHSILAT whichever way they are written ("Tahsilat", "TAHSİLAT"); the other
        // kinds are stored as written, in capitals.
        const QString kind = v.at(Kind).toString().toUpper();
        const QString folded = ImportSource::headerKey(kind);
        // AccountCodes reports an unknown code itself; the row is then dropped.
        const std::optional<int> account = m_accounts.id(v.at(Account).toString(), row.line(), column(Account));
        if (!account)
            return;
        const QString document = v.at(Document).toString();
        if (document.isEmpty()) {
            fail(row.line(), Document, u"Boş olamaz."_s);
            return;
        }
        // Without a due date, the entry falls due on its own date.
        const QString due = v.at(Due).isValid() ? v.at(Due).toString() : v.at(Date).toString();
        // Invoice rows skip the duplicate check below, since an invoice repeats its document
        // number on every line. Its lines are kept apart by line number instead.
        if (folded == invoiceKind) {
            if (!needs(row, v, {Line, Name, Quantity, Price, Vat}))
                return;
            takeInvoiceLine(row, v, *account, due);
            return;
        }
        // The separator keeps the parts apart: account 1 with document "23" and account 12 with
        // document "3" give different keys. Because the kind is folded, "Tahsilat" and "TAHSİLAT"
        // rows with the same account and document clash.
        const QString key = folded + u'\x1F' + QString::number(*account) + u'\x1F' + document;
        // An unseen key gives 0, which this test takes as "no earlier line".
        if (const qint64 first = m_seen.value(key)) {
            fail(row.line(), Document, u"Bu belge dosyada iki kez var (ilki satır %1)."_s.arg(first));
            return;
        }
        // The key is recorded before the kind's own checks, so even a rejected row makes a later
        // row with the same key a duplicate.
        m_seen.insert(key, row.line());
        if (folded == collectionKind) {
            if (needs(row, v, {Amount}))
                writeCollection(*account, v, due);
        } else if (!v.at(Debit).isValid() && !v.at(Credit).isValid()) {
            // The problem is placed on the BORC column. Either debit or credit alone is enough,
            // and the other is then written as 0.
            fail(row.line(), Debit, u"Bu satır türü için BORC ya da ALACAK gerekli."_s);
        } else {
            // Other kinds pass the kind upper-cased but not folded, so it is stored in capitals as
            // written.
            writeEntry(*account, kind, v, due);
        }
    }

    void takeInvoiceLine(const ImportSource::Row &row, const QList<QVariant> &v, int account, const QString &due)
    {
        const QString number = v.at(Document).toString();
        // Invoices are keyed by number alone, so rows with the same number under two accounts meet
        // here and the later one is rejected below.
        Invoice &invoice = m_invoices[number];
        // The first row sets the header. Its description, or the default, becomes the invoice's,
        // and later rows' descriptions are not looked at.
        if (invoice.firstLine == 0) {
            invoice = {row.line(),
                       account,
                       v.at(Account).toString(),
                       v.at(Date).toString(),
                       due,
                       v.at(Description).isValid() ? v.at(Description).toString() : u"Satış faturası"_s,
                       {}};
        } else if (invoice.accountId != account || invoice.date != v.at(Date).toString() || invoice.due != due) {
            // A row that disagrees on account, date or due loses only its own line; the invoice
            // keeps the lines it already has.
            fail(row.line(), Document,
                 u"Satır %1 bu faturaya başka bir cari, tarih ya da vade verdi."_s.arg(invoice.firstLine));
            return;
        }
        InvoiceLine line;
        line.lineNo = v.at(Line).toInt();
        if (invoice.lines.contains(line.lineNo)) {
            fail(row.line(), Line, u"Bu fatura satırı dosyada iki kez var."_s);
            return;
        }
        if (v.at(Code).isValid()) {
            // When several products share a code, the lowest id is taken.
            Sql product(m_db, u"SELECT id FROM products WHERE code = ? ORDER BY id"_s);
            product.bind(v.at(Code));
            line.productId = Sql::scalar(product);
            if (!line.productId.isValid()) {
                fail(row.line(), Code, u"Bilinmeyen ürün kodu: %1."_s.arg(v.at(Code).toString()));
                return;
            }
        } else {
            // A null of type int, so the line is stored with a NULL product, and signature writes
            // an empty part for it.
            line.productId = QVariant(QMetaType::fromType<int>());
        }
        line.name = v.at(Name).toString();
        line.quantity = v.at(Quantity).toDouble();
        line.unitPrice = v.at(Price).toDouble();
        line.vat = v.at(Vat).toInt();
        for (int i = 0; i < 4; ++i)
            line.rates[i] = v.at(Rate1 + i).isValid() ? v.at(Rate1 + i).toDouble() : 0;
        invoice.lines.insert(line.lineNo, line);
    }

    // One text of everything an invoice holds, to tell a loaded one from a changed one.
    static QString signature(const Invoice &invoice)
    {
        // Lines come in line-number order from the QMap on both sides, so a file that lists lines
        // in another order still matches. Numbers use 15 significant digits, so a sum of 0.1 and
        // 0.2 and a stored 0.3 give the same text.
        QStringList parts{QString::number(invoice.accountId), invoice.date, invoice.due, invoice.description};
        for (const InvoiceLine &l : invoice.lines) {
            parts << QString::number(l.lineNo)
                  << (l.productId.isNull() ? QString() : QString::number(l.productId.toInt())) << l.name
                  << QString::number(l.quantity, 'g', 15) << QString::number(l.unitPrice, 'g', 15)
                  << QString::number(l.vat);
            for (double rate : l.rates)
                parts << QString::number(rate, 'g', 15);
        }
        return parts.join(u'\x1F');
    }

    std::optional<Invoice> storedInvoice(int id)
    {
        // The description is kept on the statement entry, not the invoice. An invoice without a
        // linked entry reads as having an empty description.
        Sql header(m_db, u"SELECT i.account_id, i.issued_on, i.due_on, COALESCE(s.description, '') FROM invoices i "
                         "LEFT JOIN statement_entries s ON s.invoice_id = i.id WHERE i.id = ?"_s);
        header.bind(id).exec();
        // Returns nullopt when the id has no row; writeInvoice then counts the invoice as changed.
        if (!header.next())
            return std::nullopt;
        Invoice invoice;
        invoice.accountId = header.value(0).toInt();
        invoice.date = header.value(1).toString();
        invoice.due = header.value(2).toString();
        invoice.description = header.value(3).toString();
        header.finish();
        Sql lines(m_db, u"SELECT line_no, product_id, name, quantity, unit_price, vat, rate1, rate2, rate3, rate4 "
                        "FROM invoice_lines WHERE invoice_id = ?"_s);
        lines.bind(id).exec();
        while (lines.next()) {
            InvoiceLine l;
            l.lineNo = lines.value(0).toInt();
            l.productId = lines.value(1);
            l.name = lines.value(2).toString();
            l.quantity = lines.value(3).toDouble();
            l.unitPrice = lines.value(4).toDouble();
            l.vat = lines.value(5).toInt();
            for (int i = 0; i < 4; ++i)
                l.rates[i] = lines.value(6 + i).toDouble();
            invoice.lines.insert(l.lineNo, l);
        }
        return invoice;
    }

    // Counts a document as new, changed or the same; true when it is to be written (nothing is once
    // the file has a problem).
    bool toWrite(bool exists, bool same)
    {
        if (exists && same) {
            ++m_report.unchanged;
            return false;
        }
        // Counted even after a problem, so the report still shows what the file holds; only the
        // write is withheld.
        ++(exists ? m_report.changed : m_report.added);
        return m_report.ok();
    }

    void writeInvoice(const QString &number, const Invoice &invoice)
    {
        Sql find(m_db, u"SELECT id FROM invoices WHERE invoice_no = ?"_s);
        find.bind(number);
        // The stored invoice is found by number alone, whichever account it is under.
        const QVariant existing = Sql::scalar(find);
        bool same = false;
        if (existing.isValid()) {
            const std::optional<Invoice> stored = storedInvoice(existing.toInt());
            same = stored && signature(*stored) == signature(invoice);
        }
        if (!toWrite(existing.isValid(), same))
            return;
        // The line amounts are summed as Pricing::line returns them. Each sum is then rounded once
        // with Pricing::round2: total here, the others when they are bound.
        double gross = 0, discount = 0, vat = 0, total = 0;
        // amounts keeps each line's result in map order. The insert loop below walks the lines in
        // the same order to take each line's net.
        QList<Pricing::LineAmounts> amounts;
        for (const InvoiceLine &l : invoice.lines) {
            amounts.append(Pricing::line(l.unitPrice, l.quantity, l.vat, l.rates));
            gross += amounts.last().gross;
            discount += amounts.last().discount;
            vat += amounts.last().vat;
            total += amounts.last().total;
        }
        total = Pricing::round2(total);
        QVariant id = existing;
        // An existing invoice keeps its id. Its header and statement entry are updated, and all
        // its lines are deleted and then inserted again below.
        if (existing.isValid()) {
            Sql header(m_db, u"UPDATE invoices SET account_id = ?, issued_on = ?, due_on = ?, gross = ?, discount = ?, "
                             "vat_amount = ?, total = ? WHERE id = ?"_s);
            header.bind(invoice.accountId).bind(invoice.date).bind(invoice.due).bind(Pricing::round2(gross));
            header.bind(Pricing::round2(discount)).bind(Pricing::round2(vat)).bind(total).bind(id).exec();
            Sql lines(m_db, u"DELETE FROM invoice_lines WHERE invoice_id = ?"_s);
            lines.bind(id).exec();
            Sql entry(m_db, u"UPDATE statement_entries SET account_id = ?, entry_date = ?, due_date = ?, "
                            "description = ?, debit = ? WHERE invoice_id = ?"_s);
            entry.bind(invoice.accountId).bind(invoice.date).bind(invoice.due).bind(invoice.description);
            // The statement entry's debit is the invoice total.
            entry.bind(total).bind(id).exec();
        } else {
            Sql header(m_db, u"INSERT INTO invoices (account_id, invoice_no, issued_on, due_on, gross, discount, "
                             "vat_amount, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"_s);
            header.bind(invoice.accountId).bind(number).bind(invoice.date).bind(invoice.due);
            header.bind(Pricing::round2(gross)).bind(Pricing::round2(discount)).bind(Pricing::round2(vat)).bind(total);
            // RETURNING id gives the new invoice's id, which links its statement entry and lines.
            id = Sql::scalar(header);
            Sql entry(m_db, u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, document_no, "
                            "description, debit, invoice_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
            entry.bind(invoice.accountId).bind(invoice.date).bind(invoice.due).bind(invoiceEntry).bind(number);
            entry.bind(invoice.description).bind(total).bind(id).exec();
        }
        Sql line(m_db, u"INSERT INTO invoice_lines (invoice_id, line_no, product_id, name, quantity, unit_price, vat, "
                       "net, rate1, rate2, rate3, rate4) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        // at steps through amounts in step with this loop, both in line-number order.
        int at = 0;
        for (const InvoiceLine &l : invoice.lines) {
            line.bind(id).bind(l.lineNo).bind(l.productId).bind(l.name).bind(l.quantity).bind(l.unitPrice);
            line.bind(l.vat).bind(amounts.at(at++).net);
            for (double rate : l.rates)
                line.bind(rate);
            line.exec();
        }
        m_changes.accounts.insert(invoice.accountCode);
    }

    void writeCollection(int account, const QList<QVariant> &v, const QString &due)
    {
        // Without a paid-by value, "Havale" is used. Without a description, the text follows the
        // paid-by value, so "Havale" gives "Havale ile tahsilat".
        const QString paidBy = v.at(PaidBy).isValid() ? v.at(PaidBy).toString() : u"Havale"_s;
        const QString description =
            v.at(Description).isValid() ? v.at(Description).toString() : paidBy + u" ile tahsilat"_s;
        // The amount is rounded with Pricing::round2 before it is compared and written, so both
        // use the same value.
        const double amount = Pricing::round2(v.at(Amount).toDouble());
        // The entry is found by account, stored collection kind and document. The join brings the
        // collection's paid-by, so a change to that alone counts as a change.
        Sql find(m_db, u"SELECT s.id, s.collection_id, s.entry_date, s.due_date, s.description, s.credit, c.kind "
                       "FROM statement_entries s JOIN collections c ON c.id = s.collection_id "
                       "WHERE s.account_id = ? AND s.kind = ? AND s.document_no = ?"_s);
        find.bind(account).bind(collectionEntry).bind(v.at(Document)).exec();
        if (find.next()) {
            const bool same = find.value(2).toString() == v.at(Date).toString() && find.value(3).toString() == due &&
                              find.value(4).toString() == description &&
                              ImportValue::same(ImportType::Number, find.value(5), amount) &&
                              find.value(6).toString() == paidBy;
            const QVariant entryId = find.value(0), collectionId = find.value(1);
            // The lookup is finished before the updates below run.
            find.finish();
            if (!toWrite(true, same))
                return;
            Sql collection(m_db, u"UPDATE collections SET received_on = ?, kind = ?, amount = ?, description = ? "
                                 "WHERE id = ?"_s);
            // The collection and its statement entry both take the new values; the entry's credit
            // is the amount.
            collection.bind(v.at(Date)).bind(paidBy).bind(amount).bind(description).bind(collectionId).exec();
            Sql entry(m_db, u"UPDATE statement_entries SET entry_date = ?, due_date = ?, description = ?, credit = ? "
                            "WHERE id = ?"_s);
            entry.bind(v.at(Date)).bind(due).bind(description).bind(amount).bind(entryId).exec();
        } else {
            find.finish();
            if (!toWrite(false, false))
                return;
            Sql collection(m_db, u"INSERT INTO collections (account_id, received_on, kind, amount, description) "
                                 "VALUES (?, ?, ?, ?, ?) RETURNING id"_s);
            // The new collection's id links the statement entry to it.
            collection.bind(account).bind(v.at(Date)).bind(paidBy).bind(amount).bind(description);
            const QVariant collectionId = Sql::scalar(collection);
            Sql entry(m_db, u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, document_no, "
                            "description, credit, collection_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
            entry.bind(account).bind(v.at(Date)).bind(due).bind(collectionEntry).bind(v.at(Document));
            entry.bind(description).bind(amount).bind(collectionId).exec();
        }
        m_changes.accounts.insert(v.at(Account).toString());
    }

    void writeEntry(int account, const QString &kind, const QList<QVariant> &v, const QString &due)
    {
        // Without a description, the kind itself is the entry's text.
        const QString description = v.at(Description).isValid() ? v.at(Description).toString() : kind;
        // A blank debit or credit is an invalid value and reads as 0.
        const double debit = Pricing::round2(v.at(Debit).toDouble()), credit = Pricing::round2(v.at(Credit).toDouble());
        // Only entries tied to no invoice and no collection match. An invoice's or collection's
        // own entry with the same kind and document is never taken over here.
        Sql find(m_db, u"SELECT id, entry_date, due_date, description, debit, credit FROM statement_entries "
                       "WHERE account_id = ? AND kind = ? AND document_no = ? AND invoice_id IS NULL "
                       "AND collection_id IS NULL"_s);
        find.bind(account).bind(kind).bind(v.at(Document)).exec();
        if (find.next()) {
            const bool same = find.value(1).toString() == v.at(Date).toString() && find.value(2).toString() == due &&
                              find.value(3).toString() == description &&
                              ImportValue::same(ImportType::Number, find.value(4), debit) &&
                              ImportValue::same(ImportType::Number, find.value(5), credit);
            const QVariant id = find.value(0);
            find.finish();
            if (!toWrite(true, same))
                return;
            Sql entry(m_db, u"UPDATE statement_entries SET entry_date = ?, due_date = ?, description = ?, debit = ?, "
                            "credit = ? WHERE id = ?"_s);
            entry.bind(v.at(Date)).bind(due).bind(description).bind(debit).bind(credit).bind(id).exec();
        } else {
            find.finish();
            if (!toWrite(false, false))
                return;
            Sql entry(m_db, u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, document_no, "
                            "description, debit, credit) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
            entry.bind(account).bind(v.at(Date)).bind(due).bind(kind).bind(v.at(Document)).bind(description);
            entry.bind(debit).bind(credit).exec();
        }
        // The account code as written in the file goes to the change notice.
        m_changes.accounts.insert(v.at(Account).toString());
    }

    QSqlDatabase m_db;
    ImportSource &m_source;
    ImportReport &m_report;
    ImportChanges &m_changes;
    AccountCodes m_accounts;
    QHash<QString, qint64> m_seen; // kind, account and document → the line that had it
    QMap<QString, Invoice> m_invoices;
};

} // namespace

void StatementImport::run(Transaction &transaction, ImportSource &source, ImportReport &report, ImportChanges &changes)
{
    Loader loader(transaction, source, report, changes);
    loader.run();
}
