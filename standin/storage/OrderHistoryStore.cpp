/*
 * Reads and changes orders after they were placed. Each of two SELECT prefixes, orderSelect and
 * lineSelect, is paired with a positional reader, readOrder or readLine. The public queries only
 * append a WHERE and ORDER BY tail and bind values in order. Balance and price changes open a
 * Transaction, lock the account, re-read the line through lockedLine, then write the line, keeping
 * products.received_qty in step: a balance given up or delivered lowers it, and a balance taken
 * back raises it. changeState wraps applyState and commits only on Done; the reports filter
 * created_at as ranges of ISO text.
 */
#include "storage/OrderHistoryStore.h"

#include "storage/Database.h"
#include "storage/ProductRow.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Balances below this are rounding dust, not something still owed.
constexpr double openEpsilon = 1e-9;

// The prefix ends with a space so callers can append "WHERE ..." directly. The LEFT JOINs with
// COALESCE give empty names when a representative, user, delivery kind, cargo kind or cargo
// company is absent.
const QString orderSelect =
    u"SELECT o.id, o.account_id, a.code, a.name, COALESCE(r.name, ''), COALESCE(o.user_id, 0), COALESCE(u.name, ''), "
    "o.created_at, COALESCE(d.name, ''), COALESCE(k.name, ''), COALESCE(c.name, ''), o.state, o.gross, o.discount, "
    "o.vat_amount, o.net, o.customer_note, o.our_note "
    "FROM orders o JOIN accounts a ON a.id = o.account_id LEFT JOIN representatives r ON r.id = a.representative_id "
    "LEFT JOIN users u ON u.id = o.user_id LEFT JOIN delivery_kinds d ON d.id = o.delivery_id "
    "LEFT JOIN cargo_kinds k ON k.id = o.cargo_kind_id LEFT JOIN cargo_companies c ON c.id = o.cargo_company_id "_s;

// Column order must match orderSelect exactly, because each value is read by a running index.
OrderSummary readOrder(const Sql &row)
{
    OrderSummary o;
    int i = 0;
    o.id = row.value(i++).toInt();
    o.accountId = row.value(i++).toInt();
    o.accountCode = row.value(i++).toString();
    o.accountName = row.value(i++).toString();
    o.representative = row.value(i++).toString();
    o.userId = row.value(i++).toInt();
    o.placedBy = row.value(i++).toString();
    o.createdAt = QDateTime::fromString(row.value(i++).toString(), Qt::ISODate);
    o.delivery = row.value(i++).toString();
    o.cargoKind = row.value(i++).toString();
    o.cargoCompany = row.value(i++).toString();
    o.state = row.value(i++).toInt();
    o.gross = row.value(i++).toDouble();
    o.discount = row.value(i++).toDouble();
    o.vat = row.value(i++).toDouble();
    o.net = row.value(i++).toDouble();
    o.customerNote = row.value(i++).toString();
    o.ourNote = row.value(i++).toString();
    return o;
}

// The text is built once, on the first call, by a function-local static. ProductRow::columns() is
// appended after o.transferred so that readLine can hand the remaining positions to
// ProductRow::read.
const QString &lineSelect()
{
    static const QString select =
        u"SELECT l.id, l.order_id, l.line_no, o.account_id, a.code, a.name, COALESCE(o.user_id, 0), COALESCE(u.name, "
        u"''), "
        "o.created_at, COALESCE(o.delivery_id, 0), COALESCE(o.cargo_kind_id, 0), COALESCE(d.name, ''), "
        "COALESCE(k.name, ''), l.barcode, l.name, l.quantity, l.delivered, l.cancelled, l.vat, l.unit_price, "
        "COALESCE(l.first_price, l.unit_price), l.rate1, l.rate2, l.rate3, l.rate4, l.gross, l.discount, l.vat_amount, "
        "l.net, l.note, o.transferred, "_s +
        ProductRow::columns() +
        u" FROM order_lines l JOIN orders o ON o.id = l.order_id JOIN accounts a ON a.id = o.account_id "
        "JOIN products p ON p.id = l.product_id LEFT JOIN users u ON u.id = o.user_id "
        "LEFT JOIN delivery_kinds d ON d.id = o.delivery_id LEFT JOIN cargo_kinds k ON k.id = o.cargo_kind_id "_s;
    return select;
}

OrderLineRow readLine(const Sql &row)
{
    OrderLineRow l;
    int i = 0;
    l.id = row.value(i++).toInt();
    l.orderId = row.value(i++).toInt();
    l.lineNo = row.value(i++).toInt();
    l.accountId = row.value(i++).toInt();
    l.accountCode = row.value(i++).toString();
    l.accountName = row.value(i++).toString();
    l.userId = row.value(i++).toInt();
    l.placedBy = row.value(i++).toString();
    l.placedAt = QDateTime::fromString(row.value(i++).toString(), Qt::ISODate);
    l.deliveryId = row.value(i++).toInt();
    l.cargoKindId = row.value(i++).toInt();
    l.delivery = row.value(i++).toString();
    l.cargoKind = row.value(i++).toString();
    l.barcode = row.value(i++).toString();
    l.name = row.value(i++).toString();
    l.quantity = row.value(i++).toDouble();
    l.delivered = row.value(i++).toDouble();
    l.cancelled = row.value(i++).toDouble();
    l.vat = row.value(i++).toInt();
    l.unitPrice = row.value(i++).toDouble();
    l.firstPrice = row.value(i++).toDouble();
    // Each element of rates consumes one column. lineSelect lists rate1 to rate4, so the element
    // count and those columns must stay in step.
    for (double &rate : l.rates)
        rate = row.value(i++).toDouble();
    l.gross = row.value(i++).toDouble();
    l.discount = row.value(i++).toDouble();
    l.vatAmount = row.value(i++).toDouble();
    l.net = row.value(i++).toDouble();
    l.note = row.value(i++).toString();
    l.transferred = row.value(i++).toInt() != 0;
    // ProductRow::read continues at index i, where the product columns begin.
    l.product = ProductRow::read(row, i);
    return l;
}

// Created-at texts are ISO date-times, so a period is a range of texts: from the first moment of
// `from` up to, not including, the day after `to`.
QVariantList period(const QDate &from, const QDate &to)
{
    // A date's text is a prefix of every date-time text on that day, so it sorts below them. The
    // upper bound is the next day's date, so a created_at late on `to` still sorts below it.
    return {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)};
}

QString scopeCondition(OrderHistoryStore::Scope scope)
{
    // The condition adds two placeholders, for the representative's id and then ownAccount, so
    // callers must append both values in that order after the period.
    return scope.representativeId != 0 ? u" AND (a.representative_id = ? OR a.id = ?)"_s : QString();
}

// The line as the account's, read inside the transaction; nullopt when it is another account's.
std::optional<OrderLineRow> lockedLine(const QSqlDatabase &db, int accountId, int lineId)
{
    // The account filter sits in the query itself, so a line of another account reads as absent
    // rather than being loaded and then rejected.
    Sql query(db, lineSelect() + u"WHERE l.id = ? AND o.account_id = ?"_s);
    query.bind(lineId).bind(accountId).exec();
    if (!query.next())
        return std::nullopt;
    return readLine(query);
}

// Customers' orders hold the product's received quantity; a balance given up releases it.
void releaseReceived(const QSqlDatabase &db, int productId, double quantity)
{
    // The CASE clamps at zero. For example, received_qty 3 released by 5 becomes 0, not -2.
    Sql update(db, u"UPDATE products SET received_qty = CASE WHEN received_qty > ? THEN received_qty - ? ELSE 0 END "
                   "WHERE id = ?"_s);
    update.bind(quantity).bind(quantity).bind(productId).exec();
}

// The order header is re-summed from all of its lines, and each total is rounded to two decimals.
void recomputeOrderTotals(const QSqlDatabase &db, int orderId)
{
    Sql sums(db, u"SELECT COALESCE(SUM(gross), 0), COALESCE(SUM(discount), 0), COALESCE(SUM(vat_amount), 0), "
                 "COALESCE(SUM(net), 0) FROM order_lines WHERE order_id = ?"_s);
    sums.bind(orderId).exec();
    // An aggregate with COALESCE always returns one row, so an order without lines gets zeros.
    sums.next();
    Sql update(db, u"UPDATE orders SET gross = ?, discount = ?, vat_amount = ?, net = ? WHERE id = ?"_s);
    update.bind(Pricing::round2(sums.value(0).toDouble())).bind(Pricing::round2(sums.value(1).toDouble()));
    update.bind(Pricing::round2(sums.value(2).toDouble())).bind(Pricing::round2(sums.value(3).toDouble()));
    update.bind(orderId).exec();
}

} // namespace

QList<OrderSummary> OrderHistoryStore::orders(int accountId) const
{
    // o.id breaks ties between orders whose created_at texts are equal.
    Sql query(m_database.connection(), orderSelect + u"WHERE o.account_id = ? ORDER BY o.created_at DESC, o.id DESC"_s);
    query.bind(accountId).exec();
    QList<OrderSummary> result;
    while (query.next())
        result.append(readOrder(query));
    return result;
}

std::optional<OrderSummary> OrderHistoryStore::order(int orderId) const
{
    Sql query(m_database.connection(), orderSelect + u"WHERE o.id = ?"_s);
    query.bind(orderId).exec();
    if (!query.next())
        return std::nullopt;
    return readOrder(query);
}

// values are bound in list order to the ? placeholders in `where`.
QList<OrderLineRow> OrderHistoryStore::selectLines(const QString &where, const QVariantList &values) const
{
    Sql query(m_database.connection(), lineSelect() + where);
    for (const QVariant &value : values)
        query.bind(value);
    query.exec();
    QList<OrderLineRow> result;
    while (query.next())
        result.append(readLine(query));
    return result;
}

QList<OrderLineRow> OrderHistoryStore::lines(int accountId, int orderId) const
{
    return selectLines(u"WHERE l.order_id = ? AND o.account_id = ? ORDER BY l.line_no"_s, {orderId, accountId});
}

QList<OrderLineRow> OrderHistoryStore::openLines(int accountId) const
{
    // The epsilon keeps floating leftovers, such as 1e-15 after subtraction, from counting as an
    // open balance.
    return selectLines(u"WHERE o.account_id = ? AND l.quantity - l.delivered - l.cancelled > ? "
                       "ORDER BY o.created_at, o.id, l.line_no"_s,
                       {accountId, openEpsilon});
}

QList<OrderLineRow> OrderHistoryStore::productLines(int accountId, int productId) const
{
    // productId 0 means every product of the account.
    if (productId == 0)
        return selectLines(u"WHERE o.account_id = ? ORDER BY o.created_at DESC, o.id DESC, l.line_no"_s, {accountId});
    return selectLines(
        u"WHERE o.account_id = ? AND l.product_id = ? ORDER BY o.created_at DESC, o.id DESC, l.line_no"_s,
        {accountId, productId});
}

std::optional<OrderLineRow> OrderHistoryStore::line(int lineId) const
{
    // Unlike lockedLine, this lookup has no account filter and no lock.
    QList<OrderLineRow> found = selectLines(u"WHERE l.id = ?"_s, {lineId});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

OrderHistoryStore::Change OrderHistoryStore::deleteBalance(int accountId, int lineId)
{
    Transaction transaction(m_database);
    // A failed account lock is reported as NoSuchLine.
    if (!transaction.lockAccount(accountId))
        return Change::NoSuchLine;
    const std::optional<OrderLineRow> line = lockedLine(transaction.db(), accountId, lineId);
    if (!line)
        return Change::NoSuchLine;
    const double open = line->open();
    if (open <= openEpsilon)
        return Change::NothingOpen;
    Sql update(transaction.db(), u"UPDATE order_lines SET cancelled = cancelled + ? WHERE id = ?"_s);
    // cancelled grows by exactly the open amount, so open() afterwards is 0, and the same amount
    // is released from received_qty.
    update.bind(open).bind(lineId).exec();
    releaseReceived(transaction.db(), line->product.id, open);
    transaction.commit();
    return Change::Done;
}

OrderHistoryStore::Change OrderHistoryStore::changeBalance(int accountId, int lineId, double newBalance)
{
    Transaction transaction(m_database);
    if (!transaction.lockAccount(accountId))
        return Change::NoSuchLine;
    const std::optional<OrderLineRow> line = lockedLine(transaction.db(), accountId, lineId);
    if (!line)
        return Change::NoSuchLine;
    const double open = line->open();
    if (open <= openEpsilon)
        return Change::NothingOpen;
    // What was given up may be taken back, but the balance never exceeds what was ordered and not
    // delivered: more is a new order.
    if (newBalance > line->quantity - line->delivered + openEpsilon)
        return Change::TooMuch;
    Sql update(transaction.db(), u"UPDATE order_lines SET cancelled = ? WHERE id = ?"_s);
    // cancelled is recomputed from scratch as quantity - delivered - newBalance. Continuing the
    // example, newBalance 6 gives cancelled 0 and newBalance 1 gives cancelled 5.
    update.bind(line->quantity - line->delivered - newBalance).bind(lineId).exec();
    // Only the difference moves received_qty: going from 4 to 1 releases 3, and going from 4 to 6
    // adds 2.
    if (newBalance < open) {
        releaseReceived(transaction.db(), line->product.id, open - newBalance);
    } else if (newBalance > open) {
        Sql hold(transaction.db(), u"UPDATE products SET received_qty = received_qty + ? WHERE id = ?"_s);
        hold.bind(newBalance - open).bind(line->product.id).exec();
    }
    transaction.commit();
    return Change::Done;
}

OrderHistoryStore::Change OrderHistoryStore::changePrice(int accountId, int lineId, double unitPrice, double rate)
{
    Transaction transaction(m_database);
    if (!transaction.lockAccount(accountId))
        return Change::NoSuchLine;
    const std::optional<OrderLineRow> line = lockedLine(transaction.db(), accountId, lineId);
    if (!line)
        return Change::NoSuchLine;
    // A line delivered or given up in full is closed: its price is history.
    if (line->open() <= openEpsilon)
        return Change::NothingOpen;
    // Only the first discount rate is kept, and the UPDATE also zeroes rate2 to rate4.
    const Pricing::Rates rates{rate, 0, 0, 0};
    // The amounts are computed over the full ordered quantity, not the open balance.
    const Pricing::LineAmounts amounts = Pricing::line(unitPrice, line->quantity, line->vat, rates);
    // COALESCE fills first_price only while it is NULL, so repeated price changes keep the price
    // the line was ordered at.
    Sql update(transaction.db(),
               u"UPDATE order_lines SET first_price = COALESCE(first_price, unit_price), unit_price = ?, rate1 = ?, "
               "rate2 = 0, rate3 = 0, rate4 = 0, gross = ?, discount = ?, vat_amount = ?, net = ? WHERE id = ?"_s);
    update.bind(unitPrice).bind(rate).bind(amounts.gross).bind(amounts.discount).bind(amounts.vat).bind(amounts.net);
    update.bind(lineId).exec();
    // The line and the order's totals change in the same transaction.
    recomputeOrderTotals(transaction.db(), line->orderId);
    transaction.commit();
    return Change::Done;
}

OrderHistoryStore::StateOutcome OrderHistoryStore::changeState(const StateChange &change)
{
    Transaction transaction(m_database);
    const StateOutcome outcome = applyState(transaction, change);
    // On any other outcome, the writes applyState already made are left uncommitted.
    if (outcome == StateOutcome::Done)
        transaction.commit();
    return outcome;
}

OrderHistoryStore::StateOutcome OrderHistoryStore::applyState(Transaction &transaction, const StateChange &change,
                                                              bool *changed)
{
    // Only states 2 to 7 are accepted.
    if (change.state < 2 || change.state > 7)
        return StateOutcome::BadState;
    const QSqlDatabase &db = transaction.db();
    Sql owner(db, u"SELECT account_id, state, our_note, representative_note FROM orders WHERE id = ?"_s);
    owner.bind(change.orderId).exec();
    if (!owner.next())
        return StateOutcome::NoSuchOrder;
    const int accountId = owner.value(0).toInt();
    // A note counts as changed only when the change supplies it and it differs from the stored
    // text.
    bool differs = owner.value(1).toInt() != change.state ||
                   (change.ourNote && *change.ourNote != owner.value(2).toString()) ||
                   (change.representativeNote && *change.representativeNote != owner.value(3).toString());
    // finish() releases the result set before further statements run on the same connection.
    owner.finish();
    // The account lock can only be taken here, once the order's account is known, and it is taken
    // before any line is touched.
    transaction.lockAccount(accountId);
    // Keys are line numbers within the order, not order_lines ids, so each is looked up first. An
    // unknown number aborts with NoSuchLine.
    for (auto it = change.delivered.cbegin(); it != change.delivered.cend(); ++it) {
        Sql current(db, u"SELECT id, quantity, delivered, cancelled, product_id FROM order_lines "
                        "WHERE order_id = ? AND line_no = ?"_s);
        current.bind(change.orderId).bind(it.key()).exec();
        if (!current.next())
            return StateOutcome::NoSuchLine;
        const double quantity = current.value(1).toDouble();
        const double delivered = current.value(2).toDouble();
        const double cancelled = current.value(3).toDouble();
        // A delivered quantity may reach what was ordered less what was cancelled. For example,
        // quantity 10 and cancelled 3 allow up to 7.
        if (it.value() < 0 || it.value() > quantity - cancelled + openEpsilon)
            return StateOutcome::BadQuantity;
        // Values within epsilon of the stored quantity are left alone and do not mark the order as
        // changed.
        if (std::abs(it.value() - delivered) < openEpsilon)
            continue;
        differs = true;
        Sql update(db, u"UPDATE order_lines SET delivered = ? WHERE id = ?"_s);
        update.bind(it.value()).bind(current.value(0)).exec();
        // Delivered pieces leave the customers' open orders.
        if (it.value() > delivered)
            releaseReceived(db, current.value(4).toInt(), it.value() - delivered);
    }
    // The flag is reported even when nothing differs.
    if (changed)
        *changed = differs;
    // When nothing differs, the orders row is not written, yet Done is returned, so changeState
    // commits an empty transaction.
    if (!differs)
        return StateOutcome::Done;
    // A NULL bound for a note keeps the stored note through COALESCE, so notes the change leaves
    // out are untouched.
    Sql state(db, u"UPDATE orders SET state = ?, our_note = COALESCE(?, our_note), "
                  "representative_note = COALESCE(?, representative_note) WHERE id = ?"_s);
    state.bind(change.state);
    state.bind(change.ourNote ? QVariant(*change.ourNote) : QVariant());
    state.bind(change.representativeNote ? QVariant(*change.representativeNote) : QVariant());
    state.bind(change.orderId).exec();
    return StateOutcome::Done;
}

QList<OrderSummary> OrderHistoryStore::receivedOrders(const QDate &from, const QDate &to, Scope scope) const
{
    QVariantList values = period(from, to);
    // The bind order must follow the placeholders: the two period bounds first, then the two from
    // scopeCondition.
    if (scope.representativeId != 0)
        values << scope.representativeId << scope.ownAccount;
    Sql query(m_database.connection(), orderSelect + u"WHERE o.created_at >= ? AND o.created_at < ?"_s +
                                           scopeCondition(scope) + u" ORDER BY o.created_at, o.id"_s);
    for (const QVariant &value : values)
        query.bind(value);
    query.exec();
    QList<OrderSummary> result;
    while (query.next())
        result.append(readOrder(query));
    return result;
}

QList<SoldProduct> OrderHistoryStore::soldProducts(const QDate &from, const QDate &to, Scope scope) const
{
    QVariantList values = period(from, to);
    if (scope.representativeId != 0)
        values << scope.representativeId << scope.ownAccount;
    // Quantities are summed over whole lines, regardless of what was delivered or cancelled.
    Sql query(m_database.connection(),
              u"SELECT p.barcode, p.code, p.name, p.main_group, SUM(l.quantity), SUM(l.net), SUM(l.vat_amount) "
              "FROM order_lines l JOIN orders o ON o.id = l.order_id JOIN accounts a ON a.id = o.account_id "
              "JOIN products p ON p.id = l.product_id WHERE o.created_at >= ? AND o.created_at < ?"_s +
                  scopeCondition(scope) +
                  u" GROUP BY p.id, p.barcode, p.code, p.name, p.main_group ORDER BY SUM(l.quantity) DESC, p.name"_s);
    for (const QVariant &value : values)
        query.bind(value);
    query.exec();
    QList<SoldProduct> result;
    while (query.next()) {
        // Net and VAT sums are rounded to two decimals, while the quantity is passed through
        // unrounded.
        result.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString(), query.value(4).toDouble(), Pricing::round2(query.value(5).toDouble()),
                       Pricing::round2(query.value(6).toDouble())});
    }
    return result;
}
