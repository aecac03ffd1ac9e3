#include "storage/OwnerStore.h"

#include "storage/Database.h"
#include "storage/Sql.h"

using namespace Qt::StringLiterals;

namespace {

QString ownerQuery(OwnerStore::Kind kind)
{
    switch (kind) {
    case OwnerStore::Kind::Order:
        return u"SELECT account_id FROM orders WHERE id = ?"_s;
    case OwnerStore::Kind::OrderLine:
        return u"SELECT o.account_id FROM order_lines l JOIN orders o ON o.id = l.order_id WHERE l.id = ?"_s;
    case OwnerStore::Kind::BasketLine:
        return u"SELECT account_id FROM basket_lines WHERE id = ?"_s;
    case OwnerStore::Kind::Invoice:
        return u"SELECT account_id FROM invoices WHERE id = ?"_s;
    case OwnerStore::Kind::Collection:
        return u"SELECT account_id FROM collections WHERE id = ?"_s;
    case OwnerStore::Kind::CardPayment:
        return u"SELECT account_id FROM card_payments WHERE id = ?"_s;
    }
    return {};
}

std::optional<int> account(Sql &query)
{
    const QVariant value = Sql::scalar(query);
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
