#include "exchange/TableImport.h"

#include "exchange/AccountCodes.h"
#include "exchange/ImportValue.h"
#include "storage/ProductRow.h"
#include "storage/SearchIndexWriter.h"
#include "storage/Sql.h"
#include "storage/StagingTable.h"
#include "storage/Transaction.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A full file may retire this many rows without the check for a cut-short file.
constexpr qint64 minimumMassRetire = 10;

// Products read back at a time to be indexed.
constexpr int indexChunk = 2000;

const QString staged = u"import_rows"_s;
const QString renamed = u"import_renamed"_s;
const QString missingRows = u"import_missing"_s;

// A column the kind sets itself, from the file's values: a product is on campaign when it has a
// campaign price, and a product listed in the catalogue file is carried unless the file says not.
struct Derived
{
    QString sql;
    ImportType type;
};

// Whether the stored value (p) and the file's (s) of a column differ, as ImportValue::same compares.
QString differs(ImportType type, const QString &stored, const QString &given)
{
    switch (type) {
    case ImportType::Number:
        return u"ABS(COALESCE(%1, 0) - COALESCE(%2, 0)) >= 1e-9"_s.arg(stored, given);
    case ImportType::Integer:
    case ImportType::Flag:
    case ImportType::AccountCode:
        return u"COALESCE(%1, 0) <> COALESCE(%2, 0)"_s.arg(stored, given);
    case ImportType::Text:
    case ImportType::Date:
        break;
    }
    return u"COALESCE(%1, '') <> COALESCE(%2, '')"_s.arg(stored, given);
}

// The rows are checked one by one as they are read and held in a staging table; what is new,
// changed or the same is then found, written and indexed by statements over all of them.
class Loader
{
public:
    Loader(Transaction &transaction, ImportSource &source, TableImport::Mode mode, ImportReport &report,
           ImportChanges &changes)
        : m_db(transaction.db()), m_dialect(transaction.dialect()), m_source(source), m_kind(source.kind()),
          m_mode(mode), m_report(report), m_changes(changes), m_accounts(m_db, report)
    {
        const QList<ImportField> &fields = m_kind.fields;
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).key)
                m_keys.append(i);
            else if (m_source.has(i) && !fields.at(i).sql.isEmpty())
                m_present.append(i);
        }
        if (m_kind.id == ImportKind::Id::Products) {
            if (m_source.has(m_kind.fieldIndex(u"KAMPFIYAT"_s)))
                m_derived.append({u"campaign"_s, ImportType::Flag});
            if (!m_source.has(m_kind.fieldIndex(u"AKTIF"_s)))
                m_derived.append({u"active"_s, ImportType::Flag});
        }
        // Stock without a state: a product in stock is "Var", one run out is "Yok", and the states
        // of products without stock (on the way, special order) stay.
        if (m_kind.id == ImportKind::Id::Stock && m_source.has(m_kind.fieldIndex(u"STOK"_s)) &&
            !m_source.has(m_kind.fieldIndex(u"DURUM"_s)))
            m_derived.append({u"state"_s, ImportType::Integer});
        if (isCatalogue())
            m_index = std::make_unique<SearchIndexWriter>(m_db);
    }

    void run()
    {
        StagingTable rows(m_db, m_dialect, staged, m_kind.table, sqlOf(m_keys) + sqlOf(m_present));
        ImportSource::Row row;
        while (m_source.next(&row, m_report)) {
            ++m_report.rows;
            if (const std::optional<QVariantList> read = values(row))
                rows.add(row.line(), *read);
        }
        rows.finish(sqlOf(m_keys));
        reportDuplicates();
        matchStored();
        reportNew();
        if (m_report.ok()) {
            write();
            if (m_mode.full)
                retireMissing();
            if (m_index)
                m_index->finish();
            noteAccounts();
        }
        rows.drop();
    }

private:
    bool isCatalogue() const { return m_kind.table == u"products"_s; }

    QStringList sqlOf(const QList<int> &fields) const
    {
        QStringList list;
        for (int field : fields)
            list.append(m_kind.fields.at(field).sql);
        return list;
    }

    // The rows named left and right have the same key.
    QString keysMatch(const QString &left, const QString &right) const
    {
        QStringList match;
        for (const QString &column : sqlOf(m_keys))
            match.append(u"%2.%1 = %3.%1"_s.arg(column, left, right));
        return match.join(u" AND "_s);
    }

    // The row's values of its key and present columns in that order, or nothing when one of them
    // has a problem.
    std::optional<QVariantList> values(const ImportSource::Row &row)
    {
        QVariantList values;
        bool ok = true;
        for (const QList<int> &fields : {m_keys, m_present}) {
            for (int field : fields) {
                const QVariant value = checked(row, field);
                ok = ok && value.isValid();
                values.append(value);
            }
        }
        return ok ? std::optional(values) : std::nullopt;
    }

    QVariant checked(const ImportSource::Row &row, int field)
    {
        const QVariant value = ImportValue::read(row, field, m_source, m_report);
        const ImportField &f = m_kind.fields.at(field);
        if (!value.isValid())
            return value;
        if (f.type == ImportType::AccountCode) {
            const std::optional<int> id = m_accounts.id(value.toString(), row.line(), f.column);
            return id ? QVariant(*id) : QVariant();
        }
        if (f.references.isEmpty())
            return value;
        if (value.toInt() == 0)
            return QVariant(QMetaType::fromType<int>()); // names none: stored as NULL
        if (!exists(f.references, value.toInt())) {
            m_report.problem(row.line(), f.column, u"Bu numarada kayıt yok: %1."_s.arg(value.toInt()));
            return QVariant();
        }
        return value;
    }

    bool exists(const QString &table, int id)
    {
        const QString key = table + u'/' + QString::number(id);
        auto found = m_exists.constFind(key);
        if (found == m_exists.cend()) {
            Sql find(m_db, u"SELECT 1 FROM "_s + table + u" WHERE id = ?"_s);
            find.bind(id);
            found = m_exists.insert(key, Sql::scalar(find).isValid());
        }
        return *found;
    }

    // Every later row whose key an earlier row has.
    void reportDuplicates()
    {
        const QString keys = sqlOf(m_keys).join(u", "_s);
        Sql twice(m_db, u"SELECT s.line, d.first FROM %1 s JOIN (SELECT %2, MIN(line) AS first FROM %1 GROUP BY %2 "
                        "HAVING COUNT(*) > 1) d ON %3 WHERE s.line > d.first ORDER BY s.line"_s.arg(
                            staged, keys, keysMatch(u"d"_s, u"s"_s)));
        twice.exec();
        const QList<std::pair<qint64, qint64>> lines = readPairs(twice);
        for (const auto &[line, first] : lines)
            m_report.problem(line, m_kind.fields.at(m_keys.first()).column,
                             u"Bu kayıt dosyada iki kez var (ilki satır %1)."_s.arg(first));
    }

    static QList<std::pair<qint64, qint64>> readPairs(Sql &rows)
    {
        QList<std::pair<qint64, qint64>> pairs;
        while (rows.next())
            pairs.append({rows.value(0).toLongLong(), rows.value(1).toLongLong()});
        rows.finish();
        return pairs;
    }

    // Each staged row's target: the stored row of its key, the first when several have it.
    void matchStored()
    {
        Sql::run(m_db, u"UPDATE %1 SET target = m.id FROM (SELECT s.line AS line, MIN(p.id) AS id FROM %1 s "
                       "JOIN %2 p ON %3 GROUP BY s.line) m WHERE %1.line = m.line"_s.arg(staged, m_kind.table,
                                                                                         keysMatch(u"p"_s, u"s"_s)));
        Sql count(m_db, u"SELECT COUNT(*) FROM %1 WHERE target IS NULL"_s.arg(staged));
        m_newRows = Sql::scalar(count).toLongLong();
    }

    // New rows where the kind only changes rows, or without a column a new row needs.
    void reportNew()
    {
        if (m_newRows == 0)
            return;
        QList<int> lacking;
        for (int field = 0; field < m_kind.fields.size(); ++field) {
            if (m_kind.fields.at(field).neededForNew && !m_source.has(field))
                lacking.append(field);
        }
        if (m_kind.addsRows && lacking.isEmpty())
            return;
        const QString key = m_kind.fields.at(m_keys.first()).sql;
        Sql rows(m_db, u"SELECT line, %1 FROM %2 WHERE target IS NULL ORDER BY line"_s.arg(key, staged));
        rows.exec();
        QList<std::pair<qint64, QString>> lines;
        while (rows.next())
            lines.append({rows.value(0).toLongLong(), rows.value(1).toString()});
        rows.finish();
        for (const auto &[line, code] : lines) {
            if (!m_kind.addsRows) {
                m_report.problem(line, m_kind.fields.at(m_keys.first()).column,
                                 isCatalogue() ? u"Bilinmeyen ürün kodu: %1."_s.arg(code) : u"Böyle bir kayıt yok."_s);
                continue;
            }
            for (int field : lacking)
                m_report.problem(line, m_kind.fields.at(field).column, u"Yeni kayıt için bu sütun gerekli."_s);
        }
    }

    // The value a derived column takes from the staged row s and the stored one p (none for a
    // new row).
    QString derivedValue(const Derived &d, bool stored) const
    {
        if (d.sql == u"campaign"_s)
            return u"CASE WHEN s.campaign_price > 0 THEN 1 ELSE 0 END"_s;
        if (d.sql == u"active"_s)
            return u"1"_s;
        const QString state = stored ? u"p.state"_s : u"CAST(NULL AS INTEGER)"_s;
        return u"CASE WHEN s.stock_qty > 0 THEN 1 WHEN COALESCE(%1, 1) = 1 THEN 0 ELSE %1 END"_s.arg(state);
    }

    // The stored row p differs from the staged row s; with `words`, in what the search reads.
    QString changedSql(bool words) const
    {
        QStringList any;
        for (int field : m_present) {
            const ImportField &f = m_kind.fields.at(field);
            if (!words || f.type == ImportType::Text || f.sql == u"active"_s)
                any.append(differs(f.type, u"p."_s + f.sql, u"s."_s + f.sql));
        }
        for (const Derived &d : m_derived) {
            if (!words || d.sql == u"active"_s)
                any.append(differs(d.type, u"p."_s + d.sql, derivedValue(d, true)));
        }
        return any.isEmpty() ? u"1 = 0"_s : u'(' + any.join(u" OR "_s) + u')';
    }

    void write()
    {
        const qint64 stagedRows = m_report.rows;
        noteRows();
        changeStored();
        addNew();
        m_report.unchanged = stagedRows - m_report.added - m_report.changed;
    }

    // The stored rows that differ take the file's values; products whose words change are indexed
    // again.
    void changeStored()
    {
        if (isCatalogue()) {
            StagingTable::createIdTable(
                m_db, m_dialect, renamed,
                u"SELECT p.id AS id FROM %1 s JOIN products p ON p.id = s.target WHERE %2"_s.arg(staged,
                                                                                                 changedSql(true)));
            m_index->remove(u"SELECT id FROM "_s + renamed);
        }
        QStringList sets;
        for (int field : m_present)
            sets.append(u"%1 = s.%1"_s.arg(m_kind.fields.at(field).sql));
        for (const Derived &d : m_derived)
            sets.append(u"%1 = %2"_s.arg(d.sql, derivedValue(d, true)));
        if (!sets.isEmpty()) {
            Sql update(m_db, u"UPDATE %1 AS p SET %2 FROM %3 s WHERE p.id = s.target AND %4"_s.arg(
                                 m_kind.table, sets.join(u", "_s), staged, changedSql(false)));
            update.exec();
            m_report.changed = update.rowsAffected();
        }
        if (isCatalogue()) {
            indexProducts(u"p.id IN (SELECT id FROM "_s + renamed + u')');
            Sql::run(m_db, u"DROP TABLE "_s + renamed);
        }
    }

    void addNew()
    {
        if (m_newRows == 0)
            return;
        QStringList names, selected;
        int highest = 0;
        if (m_kind.newId == ImportKind::NewId::Next) {
            Sql top(m_db, u"SELECT COALESCE(MAX(id), 0) FROM "_s + m_kind.table);
            highest = Sql::scalar(top).toInt();
            names.append(u"id"_s);
            selected.append(u"%1 + ROW_NUMBER() OVER (ORDER BY s.line)"_s.arg(highest));
        }
        for (const QString &column : sqlOf(m_keys) + sqlOf(m_present)) {
            names.append(column);
            selected.append(u"s."_s + column);
        }
        for (const Derived &d : m_derived) {
            names.append(d.sql);
            selected.append(derivedValue(d, false));
        }
        Sql insert(m_db, u"INSERT INTO %1 (%2) SELECT %3 FROM %4 s WHERE s.target IS NULL ORDER BY s.line"_s.arg(
                             m_kind.table, names.join(u", "_s), selected.join(u", "_s), staged));
        insert.exec();
        m_report.added = insert.rowsAffected();
        if (isCatalogue())
            indexProducts(u"p.id > "_s + QString::number(highest));
    }

    // Carried products that match, indexed from what they hold now, a chunk at a time.
    void indexProducts(const QString &which)
    {
        Sql read(m_db, u"SELECT "_s + ProductRow::columns() +
                           u" FROM products p WHERE p.active = 1 AND p.id > ? AND "_s + which +
                           u" ORDER BY p.id LIMIT "_s + QString::number(indexChunk));
        int after = 0;
        for (;;) {
            read.bind(after).exec();
            QList<Product> products;
            while (read.next())
                products.append(ProductRow::read(read, 0));
            read.finish();
            for (const Product &product : std::as_const(products))
                m_index->add(product);
            if (products.size() < indexChunk)
                return;
            after = products.last().id;
        }
    }

    // Whose clients hear of the rows about to be written.
    void noteRows()
    {
        switch (m_kind.id) {
        case ImportKind::Id::Products:
        case ImportKind::Id::Stock:
            break; // decided by what was written
        case ImportKind::Id::Accounts:
            for (const QVariant &code : touched(u"s.code"_s))
                m_changes.accounts.insert(code.toString());
            break;
        case ImportKind::Id::Discounts:
            for (const QVariant &id : touched(u"s.account_id"_s))
                m_accountsChanged.insert(id.toInt());
            break;
        default:
            m_changes.everyAccount = m_changes.everyAccount || touched(u"1"_s).size() > 0;
            break;
        }
    }

    // A column of the staged rows that are new or differ from what is stored, once each.
    QVariantList touched(const QString &column)
    {
        Sql rows(m_db,
                 u"SELECT DISTINCT %1 FROM %2 s LEFT JOIN %3 p ON p.id = s.target WHERE s.target IS NULL OR %4"_s.arg(
                     column, staged, m_kind.table, changedSql(false)));
        rows.exec();
        QVariantList values;
        while (rows.next())
            values.append(rows.value(0));
        rows.finish();
        return values;
    }

    // What the file lacks, as a full file means it: products are no longer carried (the orders and
    // statements naming them keep them), run-out stock, the users of accounts no longer served turned
    // off, representatives and discount rules nothing else names removed.
    void retireMissing()
    {
        switch (m_kind.id) {
        case ImportKind::Id::Products:
            if (findMissing(u"SELECT id, code FROM products WHERE active = 1"_s)) {
                m_index->remove(u"SELECT id FROM "_s + missingRows);
                retire(u"UPDATE products SET active = 0 WHERE id IN (SELECT id FROM %1)"_s);
            }
            break;
        case ImportKind::Id::Stock:
            if (findMissing(u"SELECT id, code FROM products WHERE active = 1 AND (stock_qty <> 0 OR state = 1)"_s))
                retire(u"UPDATE products SET stock_qty = 0, state = CASE WHEN state = 1 THEN 0 ELSE state END "
                       "WHERE id IN (SELECT id FROM %1)"_s);
            break;
        case ImportKind::Id::Accounts:
            // The distributor's own staff (types 1 and 2) sign in through its own account, which the
            // books need not list among the customers.
            if (findMissing(u"SELECT a.id, a.code FROM accounts a WHERE EXISTS (SELECT 1 FROM users u "
                            "WHERE u.account_id = a.id AND u.active = 1 AND u.customer_type >= 3)"_s)) {
                Sql codes(m_db, u"SELECT code FROM accounts WHERE id IN (SELECT id FROM %1)"_s.arg(missingRows));
                codes.exec();
                while (codes.next())
                    m_changes.accounts.insert(codes.value(0).toString());
                codes.finish();
                retire(u"UPDATE users SET active = 0 WHERE customer_type >= 3 AND account_id IN (SELECT id FROM %1)"_s);
            }
            break;
        case ImportKind::Id::Representatives:
            if (findMissing(u"SELECT r.id FROM representatives r WHERE NOT EXISTS (SELECT 1 FROM accounts a "
                            "WHERE a.representative_id = r.id) AND NOT EXISTS (SELECT 1 FROM users u "
                            "WHERE u.representative_id = r.id)"_s))
                retire(u"DELETE FROM representatives WHERE id IN (SELECT id FROM %1)"_s);
            break;
        case ImportKind::Id::Discounts:
            if (findMissing(u"SELECT id, account_id, brand, main_group FROM discounts"_s)) {
                Sql accounts(m_db, u"SELECT DISTINCT account_id FROM discounts WHERE id IN (SELECT id FROM %1)"_s.arg(
                                       missingRows));
                accounts.exec();
                while (accounts.next())
                    m_accountsChanged.insert(accounts.value(0).toInt());
                accounts.finish();
                retire(u"DELETE FROM discounts WHERE id IN (SELECT id FROM %1)"_s);
            }
            break;
        default:
            break;
        }
    }

    // Gathers the rows of candidates (their id, then their key columns by name) that the file does
    // not name; false when there are none, or, after a problem, when they are most of them.
    bool findMissing(const QString &candidates)
    {
        StagingTable::createIdTable(
            m_db, m_dialect, missingRows,
            u"SELECT p.id AS id FROM (%1) p WHERE NOT EXISTS (SELECT 1 FROM %2 s WHERE %3)"_s.arg(
                candidates, staged, keysMatch(u"p"_s, u"s"_s)));
        Sql counted(m_db,
                    u"SELECT (SELECT COUNT(*) FROM %1), (SELECT COUNT(*) FROM (%2) c)"_s.arg(missingRows, candidates));
        counted.exec();
        counted.next();
        const qint64 missing = counted.value(0).toLongLong(), all = counted.value(1).toLongLong();
        counted.finish();
        if (!m_mode.force && missing > minimumMassRetire && missing * 2 > all) {
            m_report.problem(0, QString(),
                             u"Dosya %1 kaydın %2 tanesini eksik bırakıyor; yarım kalmış bir dosya olabilir. Bilerek "
                             "yapılıyorsa --force ile yükleyiniz."_s.arg(all)
                                 .arg(missing));
        } else {
            m_report.deactivated += missing;
        }
        if (missing == 0 || !m_report.ok()) {
            Sql::run(m_db, u"DROP TABLE "_s + missingRows);
            return false;
        }
        if (isCatalogue())
            m_changes.catalogue = true;
        return true;
    }

    // Runs a statement over the missing rows (%1 names their table), then lets them go.
    void retire(const QString &statement)
    {
        Sql::run(m_db, statement.arg(missingRows));
        Sql::run(m_db, u"DROP TABLE "_s + missingRows);
    }

    // Accounts known by number while loading, by code for the notice; the catalogue's clients when
    // it changed.
    void noteAccounts()
    {
        if (isCatalogue() && m_report.added + m_report.changed > 0)
            m_changes.catalogue = true;
        Sql code(m_db, u"SELECT code FROM accounts WHERE id = ?"_s);
        for (int id : std::as_const(m_accountsChanged)) {
            code.bind(id);
            m_changes.accounts.insert(Sql::scalar(code).toString());
        }
    }

    QSqlDatabase m_db;
    Database::Dialect m_dialect;
    ImportSource &m_source;
    const ImportKind &m_kind;
    TableImport::Mode m_mode;
    ImportReport &m_report;
    ImportChanges &m_changes;
    QList<int> m_keys;
    QList<int> m_present;
    QList<Derived> m_derived;
    std::unique_ptr<SearchIndexWriter> m_index;
    AccountCodes m_accounts;
    QHash<QString, bool> m_exists;
    QSet<int> m_accountsChanged;
    qint64 m_newRows = 0;
};

} // namespace

void TableImport::run(Transaction &transaction, ImportSource &source, Mode mode, ImportReport &report,
                      ImportChanges &changes)
{
    Loader(transaction, source, mode, report, changes).run();
}
