/*
 * Finds the account that owns a record, given its kind and id, and the account of the user a
 * machine identity belongs to. Each kind is looked up through its own single-value query, and a
 * missing row or NULL account gives nullopt.
 */
#include "storage/OwnerStore.h"

#include "storage/Database.h"
#include "storage/Sql.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Where the account of each kind of thing is kept.
QString ownerQuery(OwnerStore::Kind kind)
{
    using Kind = OwnerStore::Kind;
    // Built on the first call. Every Kind has an entry; an order line finds its account through
    // its order.
    static const QHash<Kind, QString> queries = {
        {Kind::Order, u"SELECT account_id FROM orders WHERE id = ?"_s},
        {Kind::OrderLine,
         u"SELECT o.account_id FROM order_lines l JOIN orders o ON o.id = l.order_id WHERE l.id = ?"_s},
        {Kind::BasketLine, u"SELECT account_id FROM basket_lines WHERE id = ?"_s},
        {Kind::Invoice, u"SELECT account_id FROM invoices WHERE id = ?"_s},
        {Kind::Collection, u"SELECT account_id FROM collections WHERE id = ?"_s},
        {Kind::CardPayment, u"SELECT account_id FROM card_payments WHERE id = ?"_s},
    };
    return queries.value(kind);
}

std::optional<int> account(Sql &query)
{
    const QVariant value = Sql::scalar(query);
    // An invalid result, or a row whose account_id is NULL, gives nullopt.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toInt();
}

} // namespace

std::optional<int> OwnerStore::accountOf(Kind kind, qint64 id) const
{
    Sql query(m_database.connection(), ownerQuery(kind));
    query.bind(id);
    return account(query);
}

std::optional<int> OwnerStore::accountOfMachine(const QString &machineId) const
{
    Sql query(m_database.connection(), u"SELECT account_id FROM users WHERE machine_id = ?"_s);
    query.bind(machineId);
    return account(query);
}
