/*
 * Lists and counts customer accounts for staff, limited to a scope of accounts. Every account row
 * comes from one SELECT, accountSelect, whose fixed column order readAccount follows by position.
 * Methods append a WHERE clause built around inScope and bind parameters in the order their
 * placeholders appear. bindScope fills the scope's three placeholders. byMachine puts user and
 * representative columns in front of the same select and reads the account starting at column 8.
 */
#include "storage/CustomerStore.h"

#include "storage/Database.h"
#include "storage/Pricing.h"
#include "storage/Sql.h"

using namespace Qt::StringLiterals;

namespace {

// Order states counted per account, in the column order of the select below.
constexpr int countedStates[] = {2, 3, 4, 5, 6, 7};

// Columns: 0 id, 1–3 code, name and representative name, 4 balance as debits minus credits, 5
// basket lines, 6–11 order counts for states 2 to 7 (matching countedStates), then details up to
// 37. It starts with "SELECT " (7 characters, which byMachine cuts off) and ends with a space so a
// WHERE or JOIN can follow.
const QString accountSelect =
    u"SELECT a.id, a.code, a.name, COALESCE(r.name, ''), "
    "(SELECT COALESCE(SUM(s.debit), 0) - COALESCE(SUM(s.credit), 0) FROM statement_entries s "
    "WHERE s.account_id = a.id), "
    "(SELECT COUNT(*) FROM basket_lines b WHERE b.account_id = a.id), "
    "(SELECT COUNT(*) FROM orders o WHERE o.account_id = a.id AND o.state = 2), "
    "(SELECT COUNT(*) FROM orders o WHERE o.account_id = a.id AND o.state = 3), "
    "(SELECT COUNT(*) FROM orders o WHERE o.account_id = a.id AND o.state = 4), "
    "(SELECT COUNT(*) FROM orders o WHERE o.account_id = a.id AND o.state = 5), "
    "(SELECT COUNT(*) FROM orders o WHERE o.account_id = a.id AND o.state = 6), "
    "(SELECT COUNT(*) FROM orders o WHERE o.account_id = a.id AND o.state = 7), "
    "a.special_code, a.phone, a.phone2, a.district, a.city, a.gsm, a.contact, a.discount_rate, a.due_days, "
    "a.overdue_days, a.tax_office, a.tax_no, a.address, a.address2, a.main_group, a.sub_group, a.fax1, a.fax2, "
    "a.email, a.code1, a.code2, a.code3, a.code4, a.code5, a.country, a.due_check_months "
    "FROM accounts a LEFT JOIN representatives r ON r.id = a.representative_id "_s;

// The scope as a condition on accounts a with three parameters.
const QString inScope = u"(? = 0 OR a.representative_id = ? OR a.id = ?)"_s;

// Binds the representative twice, then the own account, matching the three placeholders of
// inScope. It must be called exactly where those placeholders fall in the statement.
void bindScope(Sql &query, const CustomerStore::Scope &scope)
{
    query.bind(scope.representativeId).bind(scope.representativeId).bind(scope.ownAccount);
}

// first shifts every column, so the same reader works when other columns come before the account.
// With first = 8, id is read from column 8 and due_check_months from 45.
CustomerAccount readAccount(const Sql &row, int first = 0)
{
    auto text = [&row, first](int column) { return row.value(first + column).toString(); };
    CustomerAccount a;
    a.id = row.value(first).toInt();
    a.code = text(1);
    a.name = text(2);
    a.representative = text(3);
    a.balance = Pricing::round2(row.value(first + 4).toDouble());
    a.basketLines = row.value(first + 5).toInt();
    // Column first+6+i holds the count for countedStates[i], so each state gets an entry, even
    // when it has no orders.
    for (int i = 0; i < 6; ++i)
        a.ordersByState.insert(countedStates[i], row.value(first + 6 + i).toInt());
    a.specialCode = text(12);
    a.phone1 = text(13);
    a.phone2 = text(14);
    a.district = text(15);
    a.city = text(16);
    a.gsm = text(17);
    a.contact = text(18);
    a.discountRate = row.value(first + 19).toDouble();
    a.dueDays = row.value(first + 20).toInt();
    a.overdueDays = row.value(first + 21).toInt();
    a.taxOffice = text(22);
    a.taxNo = text(23);
    a.address1 = text(24);
    a.address2 = text(25);
    a.mainGroup = text(26);
    a.subGroup = text(27);
    a.fax1 = text(28);
    a.fax2 = text(29);
    a.email = text(30);
    for (int i = 0; i < 5; ++i)
        a.codes[i] = text(31 + i);
    a.country = text(36);
    a.dueCheckMonths = row.value(first + 37).toInt();
    return a;
}

} // namespace

QList<CustomerAccount> CustomerStore::accounts(const Scope &scope, Filter filter, int state) const
{
    // With Scope{5, 12} this keeps accounts of representative 5 plus account 12. With
    // representativeId 0 it keeps every account.
    QString where = u"WHERE "_s + inScope;
    if (filter == Filter::Basket)
        where += u" AND EXISTS (SELECT 1 FROM basket_lines b WHERE b.account_id = a.id)"_s;
    else if (filter == Filter::OrderState)
        where += u" AND EXISTS (SELECT 1 FROM orders o WHERE o.account_id = a.id AND o.state = ?)"_s;
    Sql query(m_database.connection(), accountSelect + where + u" ORDER BY a.code"_s);
    bindScope(query, scope);
    // The state is bound after the scope because its placeholder comes later in the text. Other
    // filters ignore state.
    if (filter == Filter::OrderState)
        query.bind(state);
    query.exec();
    QList<CustomerAccount> result;
    while (query.next())
        result.append(readAccount(query));
    return result;
}

std::optional<CustomerAccount> CustomerStore::account(int id) const
{
    Sql query(m_database.connection(), accountSelect + u"WHERE a.id = ?"_s);
    query.bind(id).exec();
    if (!query.next())
        return std::nullopt;
    return readAccount(query);
}

int CustomerStore::representativeNamed(const QString &name) const
{
    // MIN gives NULL when no representative has the name, which toInt turns into 0. When several
    // share the name, the lowest id wins.
    Sql query(m_database.connection(), u"SELECT MIN(id) FROM representatives WHERE name = ?"_s);
    query.bind(name);
    return Sql::scalar(query).toInt();
}

int CustomerStore::accountsWithBasket(const Scope &scope) const
{
    Sql query(m_database.connection(), u"SELECT COUNT(*) FROM accounts a WHERE "_s + inScope +
                                           u" AND EXISTS (SELECT 1 FROM basket_lines b WHERE b.account_id = a.id)"_s);
    bindScope(query, scope);
    return Sql::scalar(query).toInt();
}

QMap<int, int> CustomerStore::ordersByState(const Scope &scope) const
{
    // Only states that have orders appear in the map. Unlike the per-account columns, it is not
    // limited to states 2 to 7.
    Sql query(m_database.connection(), u"SELECT o.state, COUNT(*) FROM orders o JOIN accounts a ON a.id = "
                                       "o.account_id WHERE "_s +
                                           inScope + u" GROUP BY o.state"_s);
    bindScope(query, scope);
    query.exec();
    QMap<int, int> counts;
    while (query.next())
        counts.insert(query.value(0).toInt(), query.value(1).toInt());
    return counts;
}

bool CustomerStore::covers(const Scope &scope, int accountId) const
{
    Sql query(m_database.connection(), u"SELECT COUNT(*) FROM accounts a WHERE a.id = ? AND "_s + inScope);
    // The account id goes first because its placeholder comes before inScope.
    query.bind(accountId);
    bindScope(query, scope);
    return Sql::scalar(query).toInt() > 0;
}

std::optional<MachineAccount> CustomerStore::byMachine(const QString &machineId) const
{
    // The representative shown is the user's own when set, otherwise the account's. Debits and
    // credits come as separate totals, while the account's balance is their difference.
    Sql query(m_database.connection(),
              u"SELECT u.id, u.name, u.mail, COALESCE(ur.name, ''), COALESCE(ur.phone, ''), "
              "COALESCE(ur.mail, ''), (SELECT COALESCE(SUM(s.debit), 0) FROM statement_entries s "
              "WHERE s.account_id = u.account_id), (SELECT COALESCE(SUM(s.credit), 0) FROM statement_entries s "
              "WHERE s.account_id = u.account_id), "_s +
                  accountSelect.mid(7) +
                  u"JOIN users u ON u.account_id = a.id LEFT JOIN representatives ur ON ur.id = "
                  "COALESCE(u.representative_id, a.representative_id) WHERE u.machine_id = ?"_s);
    query.bind(machineId).exec();
    if (!query.next())
        return std::nullopt;
    MachineAccount m;
    m.userId = query.value(0).toInt();
    m.userName = query.value(1).toString();
    m.userMail = query.value(2).toString();
    m.representativeName = query.value(3).toString();
    m.representativePhone = query.value(4).toString();
    m.representativeMail = query.value(5).toString();
    m.debit = Pricing::round2(query.value(6).toDouble());
    m.credit = Pricing::round2(query.value(7).toDouble());
    m.account = readAccount(query, 8);
    return m;
}
