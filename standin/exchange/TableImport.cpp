#include "exchange/TableImport.h"

#include "exchange/AccountCodes.h"
#include "exchange/ImportValue.h"
#include "storage/BatchInsert.h"
#include "storage/ProductRow.h"
#include "storage/SearchIndexWriter.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Rows looked up with one statement, and new rows written with one.
constexpr qsizetype lookupBatch = 250;
constexpr int insertBatch = 40;

// A full file may retire this many rows without the check for a cut-short file.
constexpr qsizetype minimumMassRetire = 10;

// A column the kind sets itself, from the file's values: a product is on campaign when it has a
// campaign price, and a product listed in the catalogue file is carried unless the file says not.
struct Derived
{
    QString sql;
    ImportType type;
};

class Loader
{
public:
    Loader(Transaction &transaction, ImportSource &source, TableImport::Mode mode, ImportReport &report,
           ImportChanges &changes)
        : m_db(transaction.db()), m_source(source), m_kind(source.kind()), m_mode(mode), m_report(report),
          m_changes(changes), m_accounts(m_db, report)
    {
        const QList<ImportField> &fields = m_kind.fields;
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).key)
                m_keys.append(i);
            if (m_source.has(i) && !fields.at(i).sql.isEmpty() && !fields.at(i).key)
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
        prepare();
        ImportSource::Row row;
        while (m_source.next(&row, m_report)) {
            ++m_report.rows;
            take(row);
        }
        resolvePending();
        if (!m_report.ok())
            return;
        if (m_inserts) {
            m_inserts->flush();
            indexWritten();
        }
        if (m_mode.full)
            retireMissing();
        if (m_index)
            m_index->finish();
    }

private:
    bool isCatalogue() const { return m_kind.table == u"products"_s; }

    QStringList columns() const
    {
        QStringList list;
        for (int field : m_present)
            list.append(m_kind.fields.at(field).sql);
        for (const Derived &d : m_derived)
            list.append(d.sql);
        return list;
    }

    void prepare()
    {
        QStringList where;
        for (int field : m_keys)
            where.append(m_kind.fields.at(field).sql + u" = ?"_s);
        const QStringList selected = columns();
        m_find = std::make_unique<Sql>(m_db, u"SELECT id"_s + (selected.isEmpty() ? QString() : u", "_s) +
                                                 selected.join(u", "_s) + u" FROM "_s + m_kind.table + u" WHERE "_s +
                                                 where.join(u" AND "_s));
        if (m_kind.newId == ImportKind::NewId::Next) {
            Sql highest(m_db, u"SELECT COALESCE(MAX(id), 0) FROM "_s + m_kind.table);
            m_nextId = Sql::scalar(highest).toInt() + 1;
        }
    }

    // The row's values by field (invalid where the file lacks the column), or nothing when one of
    // them has a problem.
    std::optional<QList<QVariant>> values(const ImportSource::Row &row)
    {
        QList<QVariant> values(m_kind.fields.size());
        bool ok = true;
        for (int field = 0; field < m_kind.fields.size(); ++field) {
            if (!m_source.has(field))
                continue;
            values[field] = ImportValue::read(row, field, m_source, m_report);
            if (!values.at(field).isValid()) {
                ok = false;
                continue;
            }
            const ImportField &f = m_kind.fields.at(field);
            if (f.type == ImportType::AccountCode) {
                const std::optional<int> id = m_accounts.id(values.at(field).toString(), row.line(), f.column);
                values[field] = id ? QVariant(*id) : QVariant();
            } else if (!f.references.isEmpty() && values.at(field).toInt() == 0) {
                values[field] = QVariant(QMetaType::fromType<int>());
            } else if (!f.references.isEmpty() && !exists(f.references, values.at(field).toInt())) {
                values[field] = unknown(row.line(), f.column, u"Bu numarada kayıt yok: %1."_s.arg(values.at(field).toInt()));
            }
            ok = ok && values.at(field).isValid();
        }
        return ok ? std::optional(values) : std::nullopt;
    }

    QVariant unknown(qint64 line, const QString &column, const QString &reason)
    {
        m_report.problem(line, column, reason);
        return QVariant();
    }

    bool exists(const QString &table, int id)
    {
        const QString key = table + u'/' + QString::number(id);
        auto found = m_exists.constFind(key);
        if (found == m_exists.cend()) {
            Sql &find = prepared(u"SELECT 1 FROM "_s + table + u" WHERE id = ?"_s);
            find.bind(id);
            found = m_exists.insert(key, Sql::scalar(find).isValid());
        }
        return *found;
    }

    // One statement of each text, prepared once for the whole file.
    Sql &prepared(const QString &text)
    {
        std::unique_ptr<Sql> &statement = m_statements[text];
        if (!statement)
            statement = std::make_unique<Sql>(m_db, text);
        return *statement;
    }

    // The product a new row makes, as far as the index reads it.
    static Product productOf(const QStringList &names, const QVariantList &values)
    {
        static const QList<std::pair<QString, QString Product::*>> texts = {
            {u"code"_s, &Product::code},          {u"barcode"_s, &Product::barcode},
            {u"name"_s, &Product::name},          {u"other_name"_s, &Product::otherName},
            {u"oem1"_s, &Product::oem1},          {u"oem2"_s, &Product::oem2},
            {u"oem3"_s, &Product::oem3},          {u"oem4"_s, &Product::oem4},
            {u"oem_no"_s, &Product::oemNo},       {u"finish_code"_s, &Product::finishCode},
            {u"maker_code"_s, &Product::makerCode}, {u"brand"_s, &Product::brand},
            {u"model"_s, &Product::model},        {u"main_group"_s, &Product::mainGroup},
            {u"sub_group"_s, &Product::subGroup}, {u"special_code"_s, &Product::specialCode},
        };
        Product product;
        product.id = values.at(names.indexOf(u"id"_s)).toInt();
        const qsizetype active = names.indexOf(u"active"_s);
        product.active = active < 0 || values.at(active).toInt() != 0;
        for (const auto &[column, field] : texts) {
            const qsizetype at = names.indexOf(column);
            if (at >= 0)
                product.*field = values.at(at).toString();
        }
        return product;
    }

    QString keyText(const QList<QVariant> &values) const
    {
        QStringList parts;
        for (int field : m_keys)
            parts.append(values.at(field).toString());
        return parts.join(QChar(0x1F));
    }

    QList<QVariant> derivedValues(const QList<QVariant> &values, const QList<QVariant> &stored) const
    {
        QList<QVariant> result;
        for (const Derived &d : m_derived) {
            if (d.sql == u"campaign"_s) {
                result.append(values.at(m_kind.fieldIndex(u"KAMPFIYAT"_s)).toDouble() > 0 ? 1 : 0);
            } else if (d.sql == u"active"_s) {
                result.append(1);
            } else {
                const double stock = values.at(m_kind.fieldIndex(u"STOK"_s)).toDouble();
                const int state = stored.isEmpty() ? 1 : stored.last().toInt();
                result.append(stock > 0 ? 1 : state == 1 ? 0 : state);
            }
        }
        return result;
    }

    void take(const ImportSource::Row &row)
    {
        const std::optional<QList<QVariant>> read = values(row);
        if (!read)
            return;
        const QList<QVariant> &values = *read;
        const QString key = keyText(values);
        const auto first = m_seen.constFind(key);
        if (first != m_seen.cend()) {
            m_report.problem(row.line(), m_kind.fields.at(m_keys.first()).column,
                             u"Bu kayıt dosyada iki kez var (ilki satır %1)."_s.arg(*first));
            return;
        }
        m_seen.insert(key, row.line());
        if (m_keys.size() == 1) {
            m_pending.append({row.line(), values});
            if (m_pending.size() >= lookupBatch)
                resolvePending();
            return;
        }
        for (int field : m_keys)
            m_find->bind(values.at(field));
        m_find->exec();
        if (!m_find->next()) {
            m_find->finish();
            add(row.line(), values);
            return;
        }
        const int id = m_find->value(0).toInt();
        QList<QVariant> stored;
        const QStringList selected = columns();
        for (int i = 0; i < selected.size(); ++i)
            stored.append(m_find->value(i + 1));
        m_find->finish();
        change(id, values, stored);
    }

    // The rows waiting for their look-up, found with one statement by their single key.
    void resolvePending()
    {
        if (m_pending.isEmpty())
            return;
        const QString keyColumn = m_kind.fields.at(m_keys.first()).sql;
        const QStringList selected = columns();
        Sql &find = prepared(u"SELECT id, "_s + keyColumn + (selected.isEmpty() ? QString() : u", "_s) +
                             selected.join(u", "_s) + u" FROM "_s + m_kind.table + u" WHERE "_s + keyColumn +
                             u" IN (?"_s + u", ?"_s.repeated(m_pending.size() - 1) + u") ORDER BY id"_s);
        for (const Pending &row : std::as_const(m_pending))
            find.bind(row.values.at(m_keys.first()));
        find.exec();
        // The first of several rows with one key, as a look-up of that key alone finds it.
        QHash<QString, std::pair<int, QList<QVariant>>> found;
        while (find.next()) {
            const QString key = find.value(1).toString();
            if (found.contains(key))
                continue;
            QList<QVariant> stored;
            for (int i = 0; i < selected.size(); ++i)
                stored.append(find.value(i + 2));
            found.insert(key, {find.value(0).toInt(), stored});
        }
        find.finish();
        const QList<Pending> rows = std::exchange(m_pending, {});
        for (const Pending &row : rows) {
            const auto hit = found.constFind(row.values.at(m_keys.first()).toString());
            if (hit == found.cend())
                add(row.line, row.values);
            else
                change(hit->first, row.values, hit->second);
        }
    }

    void add(qint64 line, const QList<QVariant> &values)
    {
        if (!m_kind.addsRows) {
            m_report.problem(line, m_kind.fields.at(m_keys.first()).column,
                             isCatalogue() ? u"Bilinmeyen ürün kodu: %1."_s.arg(values.at(m_keys.first()).toString())
                                           : u"Böyle bir kayıt yok."_s);
            return;
        }
        bool complete = true;
        for (int field = 0; field < m_kind.fields.size(); ++field) {
            if (m_kind.fields.at(field).neededForNew && !m_source.has(field)) {
                m_report.problem(line, m_kind.fields.at(field).column, u"Yeni kayıt için bu sütun gerekli."_s);
                complete = false;
            }
        }
        if (!complete || !m_report.ok())
            return;
        QStringList names;
        QVariantList bound;
        if (m_kind.newId == ImportKind::NewId::Next) {
            names.append(u"id"_s);
            bound.append(m_nextId++);
        }
        for (int field : m_keys) {
            names.append(m_kind.fields.at(field).sql);
            bound.append(values.at(field));
        }
        for (int field : m_present) {
            names.append(m_kind.fields.at(field).sql);
            bound.append(values.at(field));
        }
        const QList<QVariant> derived = derivedValues(values, {});
        for (int i = 0; i < m_derived.size(); ++i) {
            names.append(m_derived.at(i).sql);
            bound.append(derived.at(i));
        }
        // Every new row of a file has the same columns: they go in chunks.
        if (!m_inserts)
            m_inserts = std::make_unique<BatchInsert>(m_db, m_kind.table, names, insertBatch);
        m_inserts->add(bound);
        if (m_kind.id == ImportKind::Id::Products) {
            const Product product = productOf(names, bound);
            if (product.active)
                m_unindexed.append(product);
        }
        if (m_inserts->pendingRows() == 0)
            indexWritten();
        ++m_report.added;
        noteChange(values);
    }

    void change(int id, const QList<QVariant> &values, const QList<QVariant> &stored)
    {
        QStringList sets;
        QVariantList bound;
        bool textChanged = false;
        int at = 0;
        for (int field : m_present) {
            const ImportField &f = m_kind.fields.at(field);
            if (!ImportValue::same(f.type, stored.at(at), values.at(field))) {
                sets.append(f.sql + u" = ?"_s);
                bound.append(values.at(field));
                textChanged = textChanged || f.type == ImportType::Text || f.sql == u"active"_s;
            }
            ++at;
        }
        const QList<QVariant> derived = derivedValues(values, stored);
        for (int i = 0; i < m_derived.size(); ++i, ++at) {
            if (!ImportValue::same(m_derived.at(i).type, stored.at(at), derived.at(i))) {
                sets.append(m_derived.at(i).sql + u" = ?"_s);
                bound.append(derived.at(i));
                textChanged = textChanged || m_derived.at(i).sql == u"active"_s;
            }
        }
        if (sets.isEmpty()) {
            ++m_report.unchanged;
            return;
        }
        ++m_report.changed;
        if (!m_report.ok())
            return;
        Sql &update = prepared(u"UPDATE "_s + m_kind.table + u" SET "_s + sets.join(u", "_s) + u" WHERE id = ?"_s);
        for (const QVariant &value : std::as_const(bound))
            update.bind(value);
        update.bind(id).exec();
        if (isCatalogue() && textChanged)
            reindex(id);
        noteChange(values);
    }

    // New products are indexed from what was written, without reading them back, once their rows
    // are in (the index rows name them).
    void indexWritten()
    {
        for (const Product &product : std::as_const(m_unindexed))
            m_index->add(product);
        m_unindexed.clear();
    }

    // A product's index rows from what it holds now: none while it is not carried.
    void reindex(int id)
    {
        m_index->remove(id);
        Sql &read = prepared(u"SELECT "_s + ProductRow::columns() + u" FROM products p WHERE p.id = ?"_s);
        read.bind(id).exec();
        std::optional<Product> product;
        if (read.next())
            product = ProductRow::read(read, 0);
        read.finish();
        if (product && product->active)
            m_index->add(*product);
    }

    void noteChange(const QList<QVariant> &values)
    {
        switch (m_kind.id) {
        case ImportKind::Id::Products:
        case ImportKind::Id::Stock:
            m_changes.catalogue = true;
            break;
        case ImportKind::Id::Accounts:
            m_changes.accounts.insert(values.at(0).toString());
            break;
        case ImportKind::Id::Discounts:
            m_accountsChanged.insert(values.at(0).toInt());
            break;
        default:
            m_changes.everyAccount = true;
            break;
        }
    }

    // What the file lacks, as a full file means it: products are no longer carried (the orders and
    // statements naming them keep them), run-out stock, the users of accounts no longer served turned
    // off, representatives and discount rules nothing else names removed.
    void retireMissing()
    {
        switch (m_kind.id) {
        case ImportKind::Id::Products:
            retireProducts();
            break;
        case ImportKind::Id::Stock:
            retireStock();
            break;
        case ImportKind::Id::Accounts:
            retireAccounts();
            break;
        case ImportKind::Id::Representatives:
            retireRepresentatives();
            break;
        case ImportKind::Id::Discounts:
            retireDiscounts();
            break;
        default:
            break;
        }
    }

    // Rows of the table the file does not name, by id, from a statement whose first column is the id
    // and whose further columns are the key; nothing, after a problem, when they are most of the rows.
    QList<int> missing(const QString &select)
    {
        Sql rows(m_db, select);
        rows.exec();
        QList<int> ids;
        qint64 all = 0;
        while (rows.next()) {
            ++all;
            QList<QVariant> values(m_kind.fields.size());
            for (int i = 0; i < m_keys.size(); ++i)
                values[m_keys.at(i)] = rows.value(i + 1);
            if (!m_seen.contains(keyText(values)))
                ids.append(rows.value(0).toInt());
        }
        if (!m_mode.force && ids.size() > minimumMassRetire && ids.size() * 2 > all) {
            m_report.problem(0, QString(),
                             u"Dosya %1 kaydın %2 tanesini eksik bırakıyor; yarım kalmış bir dosya olabilir. Bilerek "
                             "yapılıyorsa --force ile yükleyiniz."_s.arg(all).arg(ids.size()));
            return {};
        }
        return ids;
    }

    void retireProducts()
    {
        const QList<int> ids = missing(u"SELECT id, code FROM products WHERE active = 1"_s);
        Sql retire(m_db, u"UPDATE products SET active = 0 WHERE id = ?"_s);
        for (int id : ids) {
            retire.bind(id).exec();
            m_index->remove(id);
        }
        m_report.deactivated += ids.size();
        m_changes.catalogue = m_changes.catalogue || !ids.isEmpty();
    }

    void retireStock()
    {
        const QList<int> ids =
            missing(u"SELECT id, code FROM products WHERE active = 1 AND (stock_qty <> 0 OR state = 1)"_s);
        Sql retire(m_db, u"UPDATE products SET stock_qty = 0, state = CASE WHEN state = 1 THEN 0 ELSE state END "
                         "WHERE id = ?"_s);
        for (int id : ids)
            retire.bind(id).exec();
        m_report.deactivated += ids.size();
        m_changes.catalogue = m_changes.catalogue || !ids.isEmpty();
    }

    void retireAccounts()
    {
        const QList<int> ids = missing(
            u"SELECT a.id, a.code FROM accounts a WHERE EXISTS (SELECT 1 FROM users u WHERE u.account_id = a.id "
            "AND u.active = 1 AND u.customer_type >= 3)"_s);
        // The distributor's own staff (types 1 and 2) sign in through its own account, which the
        // books need not list among the customers.
        Sql retire(m_db, u"UPDATE users SET active = 0 WHERE account_id = ? AND customer_type >= 3"_s);
        Sql code(m_db, u"SELECT code FROM accounts WHERE id = ?"_s);
        for (int id : ids) {
            retire.bind(id).exec();
            code.bind(id);
            m_changes.accounts.insert(Sql::scalar(code).toString());
        }
        m_report.deactivated += ids.size();
    }

    void retireRepresentatives()
    {
        const QList<int> ids = missing(
            u"SELECT r.id, r.id FROM representatives r WHERE NOT EXISTS (SELECT 1 FROM accounts a "
            "WHERE a.representative_id = r.id) AND NOT EXISTS (SELECT 1 FROM users u WHERE u.representative_id = r.id)"_s);
        Sql retire(m_db, u"DELETE FROM representatives WHERE id = ?"_s);
        for (int id : ids)
            retire.bind(id).exec();
        m_report.deactivated += ids.size();
    }

    void retireDiscounts()
    {
        const QList<int> ids = missing(u"SELECT id, account_id, brand, main_group FROM discounts"_s);
        Sql account(m_db, u"SELECT account_id FROM discounts WHERE id = ?"_s);
        Sql retire(m_db, u"DELETE FROM discounts WHERE id = ?"_s);
        for (int id : ids) {
            account.bind(id);
            m_accountsChanged.insert(Sql::scalar(account).toInt());
            retire.bind(id).exec();
        }
        m_report.deactivated += ids.size();
    }

public:
    // Accounts known by number while loading, by code for the notice.
    void finishChanges()
    {
        Sql code(m_db, u"SELECT code FROM accounts WHERE id = ?"_s);
        for (int id : std::as_const(m_accountsChanged)) {
            code.bind(id);
            m_changes.accounts.insert(Sql::scalar(code).toString());
        }
    }

private:
    QSqlDatabase m_db;
    ImportSource &m_source;
    const ImportKind &m_kind;
    TableImport::Mode m_mode;
    ImportReport &m_report;
    ImportChanges &m_changes;
    QList<int> m_keys;
    QList<int> m_present;
    QList<Derived> m_derived;
    std::unique_ptr<Sql> m_find;
    std::unique_ptr<SearchIndexWriter> m_index;
    std::map<QString, std::unique_ptr<Sql>> m_statements;
    struct Pending
    {
        qint64 line;
        QList<QVariant> values;
    };
    QList<Pending> m_pending;
    std::unique_ptr<BatchInsert> m_inserts;
    QList<Product> m_unindexed; // new products whose rows wait in m_inserts
    int m_nextId = 1;
    QHash<QString, qint64> m_seen; // key → the line that had it
    AccountCodes m_accounts;
    QHash<QString, bool> m_exists;
    QSet<int> m_accountsChanged;
};

} // namespace

void TableImport::run(Transaction &transaction, ImportSource &source, Mode mode, ImportReport &report,
                      ImportChanges &changes)
{
    Loader loader(transaction, source, mode, report, changes);
    loader.run();
    loader.finishChanges();
}
