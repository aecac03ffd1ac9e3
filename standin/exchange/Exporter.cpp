/*
 * Writes the distributor's orders, account statements or the rows of a loadable kind as
 * semicolon-separated CSV or as a JSON array. run picks the path by request.what. Each path builds
 * a statement, reads its rows and passes each value through cellText or jsonValue to an Output,
 * which opens the target, writes the records and commits the save file on finish. Orders are paged
 * by id inside one transaction, so orders marked as handed over are committed only after their
 * file is in place.
 */
#include "exchange/Exporter.h"

#include "exchange/ImportKind.h"
#include "platform/import/DelimitedText.h"
#include "storage/Database.h"
#include "storage/Sql.h"
#include "storage/StorageError.h"
#include "storage/Transaction.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Orders fetched per query: only one batch of order rows is held at a time, plus the ids of every
// order already written.
constexpr int orderBatch = 200;

// Up to 15 significant digits with a decimal comma, e.g. 1250.5 gives "1250,5" and 0.1 gives
// "0,1"; very large or small values come out in exponent form, e.g. 1e20 gives "1e+20".
QString numberText(double value)
{
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

// A column of an exported list: its name and how its value is written.
struct Column
{
    QString name;
    ImportType type;
};

// Integers and flags go through toLongLong, so a null cell is written as 0. The final return is
// reached only for a value outside the listed types.
QString cellText(const Column &column, const QVariant &value)
{
    switch (column.type) {
    case ImportType::Number:
        return numberText(value.toDouble());
    case ImportType::Integer:
    case ImportType::Flag:
        return QString::number(value.toLongLong());
    case ImportType::Text:
    case ImportType::AccountCode:
    case ImportType::Date:
        return value.toString();
    }
    return QString();
}

// Same split by type as cellText, but numbers stay JSON numbers with a decimal point rather than
// comma text.
QJsonValue jsonValue(const Column &column, const QVariant &value)
{
    switch (column.type) {
    case ImportType::Number:
        return value.toDouble();
    case ImportType::Integer:
    case ImportType::Flag:
        return value.toLongLong();
    case ImportType::Text:
    case ImportType::AccountCode:
    case ImportType::Date:
        return value.toString();
    }
    return QJsonValue();
}

// Positions match orderSelect's result columns one for one (16 each). The first, the order id, is
// also the paging cursor and the id that gets marked.
const QList<Column> orderColumns = {
    {u"SIPARISNO"_s, ImportType::Integer}, {u"TARIH"_s, ImportType::Text},        {u"CARIKOD"_s, ImportType::Text},
    {u"CARIADI"_s, ImportType::Text},      {u"KULLANICI"_s, ImportType::Text},    {u"TESLIMAT"_s, ImportType::Text},
    {u"KARGOTURU"_s, ImportType::Text},    {u"KARGOFIRMASI"_s, ImportType::Text}, {u"MUSTERINOTU"_s, ImportType::Text},
    {u"BIZIMNOT"_s, ImportType::Text},     {u"TEMSILCINOTU"_s, ImportType::Text}, {u"DURUM"_s, ImportType::Integer},
    {u"BRUT"_s, ImportType::Number},       {u"INDIRIM"_s, ImportType::Number},    {u"KDVTUTARI"_s, ImportType::Number},
    {u"NET"_s, ImportType::Number},
};

// Ends with a space and no filter; exportOrders appends its WHERE clause. Missing user, delivery,
// cargo kind or company names come out as empty text, while an order whose account row is gone is
// dropped by the inner join.
const QString orderSelect =
    u"SELECT o.id, o.created_at, a.code, a.name, COALESCE(u.name, ''), COALESCE(d.name, ''), COALESCE(k.name, ''), "
    "COALESCE(c.name, ''), o.customer_note, o.our_note, o.representative_note, o.state, o.gross, o.discount, "
    "o.vat_amount, o.net FROM orders o JOIN accounts a ON a.id = o.account_id LEFT JOIN users u ON u.id = o.user_id "
    "LEFT JOIN delivery_kinds d ON d.id = o.delivery_id LEFT JOIN cargo_kinds k ON k.id = o.cargo_kind_id "
    "LEFT JOIN cargo_companies c ON c.id = o.cargo_company_id "_s;

// Positions match lineSelect's 16 result columns; CSV records put these after the order columns.
const QList<Column> lineColumns = {
    {u"SATIR"_s, ImportType::Integer},       {u"STOKKODU"_s, ImportType::Text},
    {u"BARKOD"_s, ImportType::Text},         {u"ADI"_s, ImportType::Text},
    {u"MIKTAR"_s, ImportType::Number},       {u"KDV"_s, ImportType::Integer},
    {u"BIRIMFIYAT"_s, ImportType::Number},   {u"IND1"_s, ImportType::Number},
    {u"IND2"_s, ImportType::Number},         {u"IND3"_s, ImportType::Number},
    {u"IND4"_s, ImportType::Number},         {u"SATIRBRUT"_s, ImportType::Number},
    {u"SATIRINDIRIM"_s, ImportType::Number}, {u"SATIRKDV"_s, ImportType::Number},
    {u"SATIRNET"_s, ImportType::Number},     {u"SATIRNOTU"_s, ImportType::Text},
};

const QString lineSelect =
    u"SELECT l.line_no, p.code, l.barcode, l.name, l.quantity, l.vat, l.unit_price, l.rate1, l.rate2, l.rate3, "
    "l.rate4, l.gross, l.discount, l.vat_amount, l.net, l.note FROM order_lines l JOIN products p ON p.id = "
    "l.product_id WHERE l.order_id = ? ORDER BY l.line_no"_s;

// Positions match the columns exportStatement selects.
const QList<Column> statementColumns = {
    {u"CARIKOD"_s, ImportType::Text}, {u"TARIH"_s, ImportType::Text},    {u"VADE"_s, ImportType::Text},
    {u"TUR"_s, ImportType::Text},     {u"EVRAKNO"_s, ImportType::Text},  {u"ACIKLAMA"_s, ImportType::Text},
    {u"BORC"_s, ImportType::Number},  {u"ALACAK"_s, ImportType::Number},
};

// Writes records to a file that appears whole or not at all (standard output as it goes).
class Output
{
public:
    // Targets are tried in order: the caller's byte array, then standard output for "-", then a
    // save file at the path. If opening fails, m_ok stays false and every later write is skipped.
    // Otherwise JSON starts its array, and CSV starts with the UTF-8 byte order mark.
    explicit Output(const Exporter::Request &request) : m_format(request.format)
    {
        const QString &path = request.path;
        if (request.into) {
            auto buffer = std::make_unique<QBuffer>(request.into);
            m_ok = buffer->open(QIODevice::WriteOnly);
            m_device = std::move(buffer);
        } else if (path == u"-"_s) {
            auto out = std::make_unique<QFile>();
            m_ok = out->open(stdout, QIODevice::WriteOnly);
            m_device = std::move(out);
        } else {
            auto file = std::make_unique<QSaveFile>(path);
            m_ok = file->open(QIODevice::WriteOnly);
            m_save = file.get();
            m_device = std::move(file);
        }
        if (!m_ok)
            m_error = u"Dosya yazılamadı: %1"_s.arg(m_device->errorString());
        else
            write(m_format == Exporter::Format::Json ? "[\n"_ba : "\xEF\xBB\xBF"_ba);
    }

    // JSON carries each name inside every object, so only CSV gets a header record.
    void header(const QStringList &names)
    {
        if (m_format == Exporter::Format::Csv)
            write(DelimitedText::record(names, u';').toUtf8());
    }
    void csv(const QStringList &cells) { write(DelimitedText::record(cells, u';').toUtf8()); }
    // Every object but the first is preceded by a comma and line break, which keeps the array
    // valid however many objects are written.
    void json(const QJsonObject &object)
    {
        write((m_first ? QByteArray() : ",\n"_ba) + QJsonDocument(object).toJson(QJsonDocument::Compact));
        m_first = false;
    }

    // False, with the error set, when anything failed; the file is in place only after this.
    bool finish()
    {
        // The closing bracket is attempted even after a failure; write skips it then.
        if (m_format == Exporter::Format::Json)
            write("\n]\n"_ba);
        // Committing happens only when every write succeeded; an uncommitted save file leaves any
        // existing file at the path untouched.
        if (m_ok && m_save && !m_save->commit()) {
            m_ok = false;
            m_error = u"Dosya yazılamadı: %1"_s.arg(m_save->errorString());
        }
        // Only standard output is flushed here. The byte array is a QBuffer, not a QFile, so the
        // cast yields null for it.
        if (auto *file = qobject_cast<QFile *>(m_device.get()); m_ok && file && !m_save)
            file->flush();
        return m_ok;
    }

    const QString &error() const { return m_error; }

private:
    // The first failed or short write records its error and turns off all later writes, so error()
    // reports the first failure.
    void write(const QByteArray &bytes)
    {
        if (m_ok && m_device->write(bytes) != bytes.size()) {
            m_ok = false;
            m_error = u"Dosya yazılamadı: %1"_s.arg(m_device->errorString());
        }
    }

    Exporter::Format m_format;
    std::unique_ptr<QIODevice> m_device;
    QSaveFile *m_save = nullptr;
    bool m_ok = false;
    bool m_first = true;
    QString m_error;
};

QStringList names(const QList<Column> &columns)
{
    QStringList list;
    for (const Column &c : columns)
        list.append(c.name);
    return list;
}

// Marking requires a real file, because only a save file guarantees the records exist before the
// orders are marked.
Exporter::Result exportOrders(Database &database, const Exporter::Request &request)
{
    if (request.mark && (request.path == u"-"_s || request.into))
        return {0, u"Aktarılmamış siparişler bir dosyaya yazılır (--out DOSYA): ancak dosya bütün yazıldığında "
                   "aktarıldı olarak işaretlenirler."_s};
    // Reading and marking share this transaction, so marks become permanent only if commit
    // succeeds below.
    Transaction transaction(database);
    const QSqlDatabase &db = transaction.db();
    // Orders are read a batch at a time, each batch whole before its lines are: a statement's rows
    // must be read out before the next runs on PostgreSQL, and the memory stays that of one batch.
    Sql orders(db, orderSelect + (request.onlyNew ? u"WHERE o.transferred = 0"_s : u"WHERE o.created_at >= ?"_s) +
                       u" AND o.id > ? ORDER BY o.id LIMIT "_s + QString::number(orderBatch));
    Sql lines(db, lineSelect);
    Output out(request);
    out.header(names(orderColumns) + names(lineColumns));
    QList<int> ids;
    // Keyset paging: each pass asks for orders after the last id written. For example, with ids 1
    // to 450 the passes bind 0, 200, 400 and 450, and the empty fourth batch ends the loop.
    for (;;) {
        // Bindings are renewed every pass in placeholder order: the day's ISO text first when
        // filtering by date, then the id cursor.
        if (!request.onlyNew)
            orders.bind(request.since.toString(Qt::ISODate));
        orders.bind(ids.isEmpty() ? 0 : ids.last()).exec();
        QList<QVariantList> batch;
        while (orders.next()) {
            QVariantList order;
            for (int i = 0; i < orderColumns.size(); ++i)
                order.append(orders.value(i));
            batch.append(order);
        }
        orders.finish();
        if (batch.isEmpty())
            break;
        // ids collects every order across all batches; its last element is the next cursor, and
        // its size is the count returned.
        for (const QVariantList &order : std::as_const(batch)) {
            ids.append(order.first().toInt());
            lines.bind(order.first()).exec();
            QJsonArray lineList;
            while (lines.next()) {
                // CSV repeats the order's columns on every line record, so an order with no lines
                // writes nothing in CSV. JSON still writes such an order, with an empty SATIRLAR.
                if (request.format == Exporter::Format::Csv) {
                    QStringList cells;
                    for (int i = 0; i < orderColumns.size(); ++i)
                        cells.append(cellText(orderColumns.at(i), order.at(i)));
                    for (int i = 0; i < lineColumns.size(); ++i)
                        cells.append(cellText(lineColumns.at(i), lines.value(i)));
                    out.csv(cells);
                } else {
                    QJsonObject line;
                    for (int i = 0; i < lineColumns.size(); ++i)
                        line.insert(lineColumns.at(i).name, jsonValue(lineColumns.at(i), lines.value(i)));
                    lineList.append(line);
                }
            }
            lines.finish();
            if (request.format == Exporter::Format::Json) {
                QJsonObject object;
                for (int i = 0; i < orderColumns.size(); ++i)
                    object.insert(orderColumns.at(i).name, jsonValue(orderColumns.at(i), order.at(i)));
                object.insert(u"SATIRLAR"_s, lineList);
                out.json(object);
            }
        }
    }
    // Every exported order is marked, including those that had no lines, and the marks are still
    // uncommitted at this point.
    if (request.mark) {
        Sql mark(db, u"UPDATE orders SET transferred = 1 WHERE id = ?"_s);
        for (int id : std::as_const(ids))
            mark.bind(id).exec();
    }
    // When the file could not be written, this returns before commit, so no mark is committed.
    if (!out.finish())
        return {0, out.error()};
    // Commit comes after the file is in place. If it throws, the file is removed again when orders
    // were marked, and the error propagates.
    try {
        transaction.commit();
    } catch (const StorageError &) {
        // The orders stay to be handed over; a file that says otherwise must not stay behind.
        if (request.mark)
            QFile::remove(request.path);
        throw;
    }
    return {int(ids.size()), QString()};
}

// Every row of a statement whose columns are those given, in their order.
Exporter::Result writeRows(Sql &rows, const QList<Column> &columns, const Exporter::Request &request)
{
    // Both a CSV record and a JSON object are built for each row, and only the one the format asks
    // for is written; count is the number of rows.
    rows.exec();
    Output out(request);
    out.header(names(columns));
    int count = 0;
    while (rows.next()) {
        QStringList cells;
        QJsonObject object;
        for (int i = 0; i < columns.size(); ++i) {
            cells.append(cellText(columns.at(i), rows.value(i)));
            object.insert(columns.at(i).name, jsonValue(columns.at(i), rows.value(i)));
        }
        request.format == Exporter::Format::Csv ? out.csv(cells) : out.json(object);
        ++count;
    }
    if (!out.finish())
        return {0, out.error()};
    return {count, QString()};
}

// Runs on the plain connection without a transaction. An account code adds a filter and its bound
// value; rows are ordered by code, then date, then id.
Exporter::Result exportStatement(Database &database, const Exporter::Request &request)
{
    Sql rows(database.connection(),
             u"SELECT a.code, s.entry_date, s.due_date, s.kind, s.document_no, s.description, s.debit, s.credit "
             "FROM statement_entries s JOIN accounts a ON a.id = s.account_id "_s +
                 (request.account.isEmpty() ? QString() : u"WHERE a.code = ? "_s) +
                 u"ORDER BY a.code, s.entry_date, s.id"_s);
    if (!request.account.isEmpty())
        rows.bind(request.account);
    return writeRows(rows, statementColumns, request);
}

// A loadable kind's rows in the columns its file has.
Exporter::Result exportKind(Database &database, const ImportKind &kind, const Exporter::Request &request)
{
    // Columns follow the kind's field order, so the header matches what its import expects.
    // Account references are written back as the account's code (null when no account has that
    // id). Other nulls become empty text for text fields and 0 for all others.
    QList<Column> columns;
    QStringList selected;
    for (const ImportField &field : kind.fields) {
        columns.append({field.column, field.type});
        selected.append(
            field.type == ImportType::AccountCode
                ? u"(SELECT a.code FROM accounts a WHERE a.id = t.%1)"_s.arg(field.sql)
                : u"COALESCE(t.%1, %2)"_s.arg(field.sql, field.type == ImportType::Text ? u"''"_s : u"0"_s));
    }
    Sql rows(database.connection(),
             u"SELECT "_s + selected.join(u", "_s) + u" FROM "_s + kind.table + u" t ORDER BY t.id"_s);
    return writeRows(rows, columns, request);
}

} // namespace

// "orders" and "statement" are matched before any import kind, so the statement kind of the import
// table never reaches exportKind. Kinds with no table (pictures, order-states) are refused as
// unknown.
Exporter::Result Exporter::run(Database &database, const Request &request)
{
    if (request.what == u"orders"_s)
        return exportOrders(database, request);
    if (request.what == u"statement"_s)
        return exportStatement(database, request);
    const ImportKind *kind = ImportKind::find(request.what);
    if (!kind || kind->table.isEmpty())
        return {0, u"Bilinmeyen dışa aktarım: %1."_s.arg(request.what)};
    return exportKind(database, *kind, request);
}

// Runs outside any transaction. The result depends only on whether the update reports an affected
// row.
bool Exporter::markTransferred(Database &database, int orderId)
{
    Sql mark(database.connection(), u"UPDATE orders SET transferred = 1 WHERE id = ?"_s);
    mark.bind(orderId).exec();
    return mark.rowsAffected() > 0;
}
