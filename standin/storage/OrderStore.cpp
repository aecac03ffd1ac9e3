/*
 * Reads the lists an order is sent with, turns an account's ticked basket lines into a stored
 * order, and reads back an order's footer. submit does all its work inside one Transaction. It
 * locks the account and checks that each chosen id exists. It then collects the selected basket
 * lines and writes the order header. For each line it writes an order line priced by
 * Pricing::line, raises the product's received quantity and deletes the basket line. Last it
 * writes the rounded totals and commits. An early return never reaches commit. When nothing is
 * ticked, isResend tells a repeat of the last order apart from an empty submit.
 */
#include "storage/OrderStore.h"

#include "storage/Database.h"
#include "storage/Pricing.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// True when Sql::scalar yields a valid value for the query, with the values bound to its
// placeholders in the order given.
bool exists(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    Sql query(db, sql);
    for (const QVariant &value : values)
        query.bind(value);
    return Sql::scalar(query).isValid();
}

// The account's last order repeats the request and is recent enough to be what a lost reply left
// the client sending again; its number goes to orderId.
bool isResend(const QSqlDatabase &db, const OrderRequest &request, int *orderId)
{
    // Only the latest order by id is compared, so an older identical order never counts as a
    // resend.
    Sql last(db, u"SELECT id, created_at, delivery_id, cargo_kind_id, cargo_company_id, customer_note FROM orders "
                 "WHERE account_id = ? ORDER BY id DESC LIMIT 1"_s);
    last.bind(request.accountId).exec();
    if (!last.next())
        return false;
    // submit stores created_at as ISO text, so it parses back with Qt::ISODate; text that does not
    // parse leaves placed invalid, and the check below refuses it.
    const QDateTime placed = QDateTime::fromString(last.value(1).toString(), Qt::ISODate);
    const qint64 age = placed.secsTo(QDateTime::currentDateTime());
    const bool same = last.value(2).toInt() == request.deliveryId && last.value(3).toInt() == request.cargoKindId &&
                      last.value(4).toInt() == request.cargoCompanyId && last.value(5).toString() == request.note;
    // A negative age, meaning a timestamp later than now, is refused. Example: an order placed 90
    // s ago with the same delivery, cargo kind, company and note is a resend; at 121 s it is not,
    // since resendWindowSeconds is 120.
    if (!same || !placed.isValid() || age < 0 || age > OrderStore::resendWindowSeconds)
        return false;
    if (orderId)
        *orderId = last.value(0).toInt();
    return true;
}

} // namespace

// Expects the query's first three columns to be id, name and warning text, binds the values in
// order, and keeps the rows in the order the SQL sorts them.
QList<Choice> OrderStore::choices(const QString &sql, const QVariantList &values) const
{
    Sql query(m_database.connection(), sql);
    for (const QVariant &value : values)
        query.bind(value);
    query.exec();
    QList<Choice> result;
    while (query.next())
        result.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString()});
    return result;
}

QList<Choice> OrderStore::deliveryKinds() const
{
    // Delivery and cargo kinds have no warning, so an empty third column keeps the shape that
    // choices reads.
    return choices(u"SELECT id, name, '' FROM delivery_kinds ORDER BY id"_s, {});
}

QList<Choice> OrderStore::cargoKinds() const
{
    return choices(u"SELECT id, name, '' FROM cargo_kinds ORDER BY id"_s, {});
}

QList<Choice> OrderStore::cargoCompanies(int kindId) const
{
    // Lists only the companies of the given cargo kind; an unknown kindId yields an empty list.
    return choices(u"SELECT id, name, warning FROM cargo_companies WHERE kind_id = ? ORDER BY id"_s, {kindId});
}

OrderStore::Outcome OrderStore::submit(const OrderRequest &request, int *orderId)
{
    // Every read and write below goes through transaction.db(), so all of them happen under the
    // account lock and commit together.
    Transaction transaction(m_database);
    const QSqlDatabase &db = transaction.db();
    // The account is locked before anything else, so its basket ticks cannot change until commit;
    // a failed lock is reported as an unknown account.
    if (!transaction.lockAccount(request.accountId))
        return Outcome::UnknownAccount;
    if (!exists(db, u"SELECT id FROM delivery_kinds WHERE id = ?"_s, {request.deliveryId}))
        return Outcome::UnknownDelivery;
    if (!exists(db, u"SELECT id FROM cargo_kinds WHERE id = ?"_s, {request.cargoKindId}))
        return Outcome::UnknownCargoKind;
    // The company must belong to the chosen cargo kind, not merely exist.
    if (!exists(db, u"SELECT id FROM cargo_companies WHERE id = ? AND kind_id = ?"_s,
                {request.cargoCompanyId, request.cargoKindId}))
        return Outcome::UnknownCargoCompany;

    // A copy of one selected basket line. The block below reads every line and destroys the lines
    // query before any write deletes basket rows.
    struct Ticked
    {
        int id;
        int productId;
        QString barcode;
        QString name;
        double quantity;
        int vat;
        double unitPrice;
        Pricing::Rates rates;
    };
    QList<Ticked> ticked;
    {
        Sql lines(db, u"SELECT id, product_id, barcode, name, quantity, vat, unit_price, rate1, rate2, rate3, rate4 "
                      "FROM basket_lines WHERE account_id = ? AND selected = 1 ORDER BY id"_s);
        lines.bind(request.accountId).exec();
        while (lines.next()) {
            ticked.append({lines.value(0).toInt(),
                           lines.value(1).toInt(),
                           lines.value(2).toString(),
                           lines.value(3).toString(),
                           lines.value(4).toDouble(),
                           lines.value(5).toInt(),
                           lines.value(6).toDouble(),
                           {lines.value(7).toDouble(), lines.value(8).toDouble(), lines.value(9).toDouble(),
                            lines.value(10).toDouble()}});
        }
    }
    // With nothing ticked, a matching recent order means this call repeats one already stored;
    // isResend then puts that order's number in orderId.
    if (ticked.isEmpty())
        return isResend(db, request, orderId) ? Outcome::AlreadyStored : Outcome::NothingTicked;

    Sql header(db, u"INSERT INTO orders (account_id, user_id, created_at, delivery_id, cargo_kind_id, "
                   "cargo_company_id, customer_note, state) VALUES (?, ?, ?, ?, ?, ?, ?, 2) RETURNING id"_s);
    // A userId of 0 or below is stored as NULL, which footer's LEFT JOIN on users turns into an
    // empty name.
    header.bind(request.accountId).bind(request.userId > 0 ? QVariant(request.userId) : QVariant());
    // created_at is written as ISO text, the form isResend parses and the reports compare as text.
    header.bind(QDateTime::currentDateTime().toString(Qt::ISODate)).bind(request.deliveryId);
    header.bind(request.cargoKindId).bind(request.cargoCompanyId).bind(request.note);
    // RETURNING id makes the new order's number the scalar result.
    const int id = Sql::scalar(header).toInt();

    Sql insertLine(db, u"INSERT INTO order_lines (order_id, line_no, product_id, barcode, name, quantity, vat, "
                       "unit_price, rate1, rate2, rate3, rate4, gross, discount, vat_amount, net) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    // Each of these statements is built once before the loop and bound afresh for every line.
    Sql received(db, u"UPDATE products SET received_qty = received_qty + ? WHERE id = ?"_s);
    Sql removeLine(db, u"DELETE FROM basket_lines WHERE id = ?"_s);
    double gross = 0, discount = 0, vat = 0, net = 0;
    int lineNo = 0;
    for (const Ticked &line : std::as_const(ticked)) {
        const Pricing::LineAmounts amounts = Pricing::line(line.unitPrice, line.quantity, line.vat, line.rates);
        // Line numbers run from 1 in basket-line id order; binds follow the column list, with the
        // four rates filling rate1 to rate4.
        insertLine.bind(id).bind(++lineNo).bind(line.productId).bind(line.barcode).bind(line.name);
        insertLine.bind(line.quantity).bind(line.vat).bind(line.unitPrice);
        for (double rate : line.rates)
            insertLine.bind(rate);
        insertLine.bind(amounts.gross).bind(amounts.discount).bind(amounts.vat).bind(amounts.net).exec();
        // The product's received quantity grows by the ordered quantity. The basket line is then
        // deleted, so it cannot be ordered again.
        received.bind(line.quantity).bind(line.productId).exec();
        removeLine.bind(line.id).exec();
        // The totals add already rounded line amounts and are rounded once more, because sums of
        // doubles drift. For example, 0.1 + 0.2 gives 0.30000000000000004 until round2 brings it
        // back to 0.3.
        gross += amounts.gross;
        discount += amounts.discount;
        vat += amounts.vat;
        net += amounts.net;
    }
    Sql totals(db, u"UPDATE orders SET gross = ?, discount = ?, vat_amount = ?, net = ? WHERE id = ?"_s);
    totals.bind(Pricing::round2(gross)).bind(Pricing::round2(discount)).bind(Pricing::round2(vat));
    totals.bind(Pricing::round2(net)).bind(id).exec();
    // orderId is set only after commit, so the caller gets a number only for an order that was
    // stored.
    transaction.commit();
    if (orderId)
        *orderId = id;
    return Outcome::Stored;
}

// The LEFT JOINs with COALESCE keep the order even when its user, company, delivery or cargo kind
// row is missing, giving empty names. The result is nullopt only when no order has this id.
std::optional<OrderFooter> OrderStore::footer(int orderId) const
{
    Sql query(m_database.connection(),
              u"SELECT o.customer_note, o.state, COALESCE(u.name, ''), COALESCE(c.name, ''), o.our_note, "
              "COALESCE(d.name, ''), COALESCE(k.name, ''), o.representative_note FROM orders o "
              "LEFT JOIN users u ON u.id = o.user_id LEFT JOIN cargo_companies c ON c.id = o.cargo_company_id "
              "LEFT JOIN delivery_kinds d ON d.id = o.delivery_id LEFT JOIN cargo_kinds k ON k.id = o.cargo_kind_id "
              "WHERE o.id = ?"_s);
    query.bind(orderId).exec();
    if (!query.next())
        return std::nullopt;
    return OrderFooter{query.value(0).toString(), stateText(query.value(1).toInt()), query.value(2).toString(),
                       query.value(3).toString(), query.value(4).toString(),         query.value(5).toString(),
                       query.value(6).toString(), query.value(7).toString()};
}

// Any code outside 2 to 7 falls to the default text; submit stores new orders with code 2.
QString OrderStore::stateText(int state)
{
    switch (state) {
    case 2:
        return u"Alındı"_s;
    case 3:
        return u"Onaylandı"_s;
    case 4:
        return u"Görüldü"_s;
    case 5:
        return u"Parçalı Hazırlandı"_s;
    case 6:
        return u"Hazırlandı"_s;
    case 7:
        return u"Sevk Edildi"_s;
    default:
        return u"Bilinmiyor"_s;
    }
}
