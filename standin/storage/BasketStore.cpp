/*
 * Stores each account's basket lines. Every change runs in a Transaction that first locks the
 * account, so adds, edits, removals and ticks for one account happen one at a time. Lines are read
 * through one SELECT whose column order readLine follows, with the product's columns appended
 * last. The add paths share AddStatements and addIn: adding a product already in the basket raises
 * that line's quantity. An add that would push the quantity above maxQuantity yields nullopt.
 * addOnce also records each request key's answer, so a repeated request returns the stored answer.
 */
#include "storage/BasketStore.h"

#include "storage/Database.h"
#include "storage/ProductRow.h"
#include "storage/Sql.h"
#include "storage/StorageError.h"
#include "storage/Transaction.h"

using namespace Qt::StringLiterals;

namespace {

const QString &lineSelect()
{
    // The column order here must match readLine's reads index by index. The product's columns come
    // last because ProductRow::read continues from the index readLine has reached.
    static const QString select =
        u"SELECT b.id, b.account_id, a.code, a.name, COALESCE(b.user_id, 0), COALESCE(u.name, ''), b.barcode, b.name, "
        "b.quantity, b.vat, b.unit_price, b.rate1, b.rate2, b.rate3, b.rate4, b.campaign, b.selected, b.created_at, "_s +
        ProductRow::columns() +
        u" FROM basket_lines b JOIN accounts a ON a.id = b.account_id JOIN products p ON p.id = b.product_id "
        "LEFT JOIN users u ON u.id = b.user_id "_s;
    return select;
}

BasketLine readLine(const Sql &row)
{
    BasketLine l;
    int i = 0;
    l.id = row.value(i++).toInt();
    l.accountId = row.value(i++).toInt();
    l.accountCode = row.value(i++).toString();
    l.accountName = row.value(i++).toString();
    l.userId = row.value(i++).toInt();
    l.userName = row.value(i++).toString();
    l.barcode = row.value(i++).toString();
    l.name = row.value(i++).toString();
    l.quantity = row.value(i++).toDouble();
    l.vat = row.value(i++).toInt();
    l.unitPrice = row.value(i++).toDouble();
    for (double &rate : l.rates)
        rate = row.value(i++).toDouble();
    l.campaign = row.value(i++).toInt() != 0;
    // Only a stored 1 counts as ticked.
    l.selected = row.value(i++).toInt() == 1;
    // created_at is stored as ISO text, the same form now() writes.
    l.createdAt = QDateTime::fromString(row.value(i++).toString(), Qt::ISODate);
    l.product = ProductRow::read(row, i);
    return l;
}

QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

} // namespace

QList<BasketLine> BasketStore::lines(int accountId) const
{
    // Ordered by id, so lines come back in the order they were first added.
    Sql query(m_database.connection(), lineSelect() + u"WHERE b.account_id = ? ORDER BY b.id"_s);
    query.bind(accountId).exec();
    QList<BasketLine> result;
    while (query.next())
        result.append(readLine(query));
    return result;
}

std::optional<BasketLine> BasketStore::line(int lineId) const
{
    Sql query(m_database.connection(), lineSelect() + u"WHERE b.id = ?"_s);
    query.bind(lineId).exec();
    if (!query.next())
        return std::nullopt;
    return readLine(query);
}

// The statements of an add, prepared once for all the lines of one transaction.
struct BasketStore::AddStatements
{
    explicit AddStatements(const QSqlDatabase &db)
        : existing(db, u"SELECT id, quantity FROM basket_lines WHERE account_id = ? AND product_id = ? "
                       "ORDER BY id LIMIT 1"_s),
          update(db, u"UPDATE basket_lines SET quantity = quantity + ?, unit_price = ?, rate1 = ?, rate2 = ?, "
                     "rate3 = ?, rate4 = ?, campaign = ?, vat = ? WHERE id = ?"_s),
          insert(db, u"INSERT INTO basket_lines (account_id, product_id, user_id, barcode, name, quantity, vat, "
                     "unit_price, rate1, rate2, rate3, rate4, campaign, selected, created_at) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?) RETURNING id"_s)
    {
    }

    Sql existing;
    Sql update;
    Sql insert;
};

// Commits only when the line was added. An add refused for quantity is not committed.
std::optional<int> BasketStore::add(const NewBasketLine &line)
{
    Transaction transaction(m_database);
    if (!transaction.lockAccount(line.accountId))
        throw StorageError(u"Cari hesap bulunamadı: %1"_s.arg(line.accountId));
    AddStatements statements(transaction.db());
    const std::optional<int> id = addIn(statements, line);
    if (id)
        transaction.commit();
    return id;
}

QList<std::optional<int>> BasketStore::addMany(int accountId, const QList<NewBasketLine> &lines)
{
    Transaction transaction(m_database);
    if (!transaction.lockAccount(accountId))
        throw StorageError(u"Cari hesap bulunamadı: %1"_s.arg(accountId));
    // Commits even when some lines were refused for quantity; those come back as nullopt in the
    // matching position.
    QList<std::optional<int>> ids = addManyIn(transaction.db(), accountId, lines);
    transaction.commit();
    return ids;
}

QByteArray BasketStore::addOnce(int accountId, const QString &key, const QList<NewBasketLine> &lines,
                                const Answer &answer)
{
    Transaction transaction(m_database);
    // Under the account's lock, a second call with the key waits for the first and then finds it.
    if (!transaction.lockAccount(accountId))
        throw StorageError(u"Cari hesap bulunamadı: %1"_s.arg(accountId));
    const QSqlDatabase &db = transaction.db();
    // Keys older than keyDays are dropped before the lookup, so an old key counts as new again.
    Sql forget(db, u"DELETE FROM quick_order_adds WHERE account_id = ? AND created_at < ?"_s);
    forget.bind(accountId).bind(QDateTime::currentDateTime().addDays(-keyDays).toString(Qt::ISODate)).exec();
    Sql earlier(db, u"SELECT answer FROM quick_order_adds WHERE account_id = ? AND request_key = ?"_s);
    earlier.bind(accountId).bind(key);
    const QVariant first = Sql::scalar(earlier);
    // A key seen before returns the stored answer exactly, and nothing is added again.
    if (first.isValid()) {
        transaction.commit();
        return first.toString().toUtf8();
    }
    // The answer is built from this call's results and stored in the same transaction as the
    // lines, so the lines and the remembered answer commit together.
    const QByteArray result = answer(addManyIn(db, accountId, lines));
    Sql remember(db,
                 u"INSERT INTO quick_order_adds (account_id, request_key, answer, created_at) VALUES (?, ?, ?, ?)"_s);
    remember.bind(accountId).bind(key).bind(QString::fromUtf8(result)).bind(now()).exec();
    transaction.commit();
    return result;
}

QList<std::optional<int>> BasketStore::addManyIn(const QSqlDatabase &db, int accountId,
                                                 const QList<NewBasketLine> &lines)
{
    AddStatements statements(db);
    QList<std::optional<int>> ids;
    ids.reserve(lines.size());
    for (const NewBasketLine &line : lines) {
        // A line for another account aborts the whole batch, including lines added before it.
        if (line.accountId != accountId)
            throw StorageError(u"Sepet satırı başka bir cari hesaba ait: %1"_s.arg(line.accountId));
        ids.append(addIn(statements, line));
    }
    return ids;
}

// Two statements whatever the basket holds: the product's line is found by its index.
std::optional<int> BasketStore::addIn(AddStatements &statements, const NewBasketLine &line)
{
    Sql &existing = statements.existing;
    existing.bind(line.accountId).bind(line.productId).exec();
    const bool found = existing.next();
    const int existingId = found ? existing.value(0).toInt() : 0;
    const double existingQuantity = found ? existing.value(1).toDouble() : 0;
    // The result set is released so the same prepared statement can run again for the next line.
    existing.finish();
    // The limit applies to the combined quantity. For example, a basket with 5 that gets 3 more is
    // checked as 8. A new line is checked against its own quantity.
    if (existingQuantity + line.quantity > maxQuantity)
        return std::nullopt;
    if (found) {
        Sql &update = statements.update;
        // The quantity is added to the existing one, while price, rates, campaign and VAT are
        // overwritten with the newest values.
        update.bind(line.quantity).bind(line.unitPrice);
        for (double rate : line.rates)
            update.bind(rate);
        update.bind(int(line.campaign)).bind(line.vat).bind(existingId).exec();
        return existingId;
    }
    Sql &insert = statements.insert;
    // A user id of 0 or below is stored as NULL. New lines start ticked.
    insert.bind(line.accountId).bind(line.productId).bind(line.userId > 0 ? QVariant(line.userId) : QVariant());
    insert.bind(line.barcode).bind(line.name).bind(line.quantity).bind(line.vat).bind(line.unitPrice);
    for (double rate : line.rates)
        insert.bind(rate);
    insert.bind(int(line.campaign)).bind(now());
    return Sql::scalar(insert).toInt();
}

bool BasketStore::update(int accountId, int lineId, double quantity, std::optional<double> unitPrice)
{
    Transaction transaction(m_database);
    transaction.lockAccount(accountId);
    Sql update(transaction.db(), unitPrice ? u"UPDATE basket_lines SET quantity = ?, unit_price = ? "
                                             "WHERE id = ? AND account_id = ?"_s
                                           : u"UPDATE basket_lines SET quantity = ? WHERE id = ? AND account_id = ?"_s);
    // Sets the quantity outright, unlike addIn, and keeps the stored price when none is given.
    update.bind(quantity);
    if (unitPrice)
        update.bind(*unitPrice);
    update.bind(lineId).bind(accountId).exec();
    // False when the line does not exist or belongs to another account.
    const bool found = update.rowsAffected() == 1;
    transaction.commit();
    return found;
}

bool BasketStore::remove(int accountId, int lineId)
{
    Transaction transaction(m_database);
    transaction.lockAccount(accountId);
    Sql remove(transaction.db(), u"DELETE FROM basket_lines WHERE id = ? AND account_id = ?"_s);
    remove.bind(lineId).bind(accountId).exec();
    const bool found = remove.rowsAffected() == 1;
    transaction.commit();
    return found;
}

int BasketStore::removeAll(int accountId)
{
    Transaction transaction(m_database);
    transaction.lockAccount(accountId);
    Sql remove(transaction.db(), u"DELETE FROM basket_lines WHERE account_id = ?"_s);
    remove.bind(accountId).exec();
    // The number of lines removed; 0 for an empty basket.
    const int count = remove.rowsAffected();
    transaction.commit();
    return count;
}

bool BasketStore::select(int lineId, bool selected)
{
    Transaction transaction(m_database);
    // The owning account is looked up first, because the lock needs the account id. An unknown
    // line returns false before anything is locked.
    Sql owner(transaction.db(), u"SELECT account_id FROM basket_lines WHERE id = ?"_s);
    owner.bind(lineId);
    const QVariant accountId = Sql::scalar(owner);
    if (!accountId.isValid())
        return false;
    // Under the account's lock, as every basket change: an order being stored takes exactly the
    // lines ticked when it commits, and a line it took is gone afterwards.
    transaction.lockAccount(accountId.toInt());
    Sql update(transaction.db(), u"UPDATE basket_lines SET selected = ? WHERE id = ? AND account_id = ?"_s);
    update.bind(int(selected)).bind(lineId).bind(accountId).exec();
    const bool found = update.rowsAffected() == 1;
    transaction.commit();
    return found;
}
