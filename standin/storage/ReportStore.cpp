/*
 * Builds account reports from orders and statement_entries: a summary up to a day, totals by month
 * over a range, and a receivables list for the accounts a scope allows. Dates are kept as ISO
 * text, so each upper bound is a text comparison against the day after the last day. Every money
 * sum is rounded with Pricing::round2.
 */
#include "storage/ReportStore.h"

#include "storage/Database.h"
#include "storage/Pricing.h"
#include "storage/Sql.h"

#include <QMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Days compare as ISO texts: everything before the next day belongs to the day.
QString before(const QDate &day)
{
    // For a day D the bound is the text of D + 1, so any timestamp text of D, such as D followed
    // by T23:59:59, sorts below it.
    return day.addDays(1).toString(Qt::ISODate);
}

// What of a balance fell due: the debits due before the day less every credit so far (payments
// settle the oldest debts first), never below 0 nor above the balance.
double overdueOf(double balance, double dueDebit, double credit)
{
    // Example: balance 300, debits due 500 and credits 400 give 500 − 400 = 100 overdue; credits
    // of 600 clamp it to 0. A negative balance, meaning credit is ahead, allows 0 at most.
    return Pricing::round2(std::clamp(dueDebit - credit, 0.0, std::max(balance, 0.0)));
}

} // namespace

ReportStore::Summary ReportStore::summary(int accountId, const QDate &day) const
{
    Summary s;
    Sql totals(m_database.connection(),
               u"SELECT COALESCE(SUM(debit), 0), COALESCE(SUM(credit), 0), "
               "COALESCE(SUM(CASE WHEN due_date < ? THEN debit ELSE 0 END), 0) FROM statement_entries "
               "WHERE account_id = ? AND entry_date < ?"_s);
    // Binds follow the placeholders. Debits count as due when their due date falls before the day
    // itself, and entries count up to and including the day.
    totals.bind(day.toString(Qt::ISODate)).bind(accountId).bind(before(day)).exec();
    if (totals.next()) {
        s.debit = Pricing::round2(totals.value(0).toDouble());
        s.credit = Pricing::round2(totals.value(1).toDouble());
        // The overdue amount uses the unrounded due sum, but the rounded debit and credit.
        s.overdue = overdueOf(s.debit - s.credit, totals.value(2).toDouble(), s.credit);
    }
    // Counts orders per state code, taking orders in every state placed up to and including the
    // day.
    Sql orders(m_database.connection(), u"SELECT state, COUNT(*), COALESCE(SUM(net), 0) FROM orders "
                                        "WHERE account_id = ? AND created_at < ? GROUP BY state"_s);
    orders.bind(accountId).bind(before(day)).exec();
    while (orders.next())
        s.ordersByState.insert(orders.value(0).toInt(),
                               {orders.value(1).toInt(), Pricing::round2(orders.value(2).toDouble())});
    return s;
}

QList<ReportStore::Month> ReportStore::months(int accountId, const QDate &from, const QDate &to) const
{
    QMap<QString, Month> byMonth;
    // Creates a month's entry the first time it is touched and stamps its key, so a month with
    // only orders, or only statement entries, still appears.
    const auto month = [&byMonth](const QString &key) -> Month & {
        Month &m = byMonth[key];
        m.month = key;
        return m;
    };
    Sql orders(m_database.connection(),
               u"SELECT substr(created_at, 1, 7), COUNT(*), COALESCE(SUM(net), 0) FROM orders "
               "WHERE account_id = ? AND created_at >= ? AND created_at < ? GROUP BY substr(created_at, 1, 7)"_s);
    orders.bind(accountId).bind(from.toString(Qt::ISODate)).bind(before(to)).exec();
    while (orders.next()) {
        Month &m = month(orders.value(0).toString());
        m.orders = orders.value(1).toInt();
        m.ordered = Pricing::round2(orders.value(2).toDouble());
    }
    Sql statement(m_database.connection(),
                  u"SELECT substr(entry_date, 1, 7), COALESCE(SUM(debit), 0), COALESCE(SUM(credit), 0) "
                  "FROM statement_entries WHERE account_id = ? AND entry_date >= ? AND entry_date < ? "
                  "GROUP BY substr(entry_date, 1, 7)"_s);
    statement.bind(accountId).bind(from.toString(Qt::ISODate)).bind(before(to)).exec();
    while (statement.next()) {
        Month &m = month(statement.value(0).toString());
        m.invoiced = Pricing::round2(statement.value(1).toDouble());
        m.collected = Pricing::round2(statement.value(2).toDouble());
    }
    // QMap keeps its keys sorted, so months come back in calendar order; a month with no activity
    // is absent.
    return byMonth.values();
}

QList<ReportStore::Receivable> ReportStore::receivables(const CustomerStore::Scope &scope, int representativeId,
                                                        const QDate &day) const
{
    // The inner JOIN drops accounts with no statement entries up to the day. The WHERE applies two
    // filters. The first is the scope: 0 means unrestricted, otherwise only the representative's
    // accounts or the scope's own account. The second is the representative chosen, where 0 means
    // all.
    Sql query(m_database.connection(),
              u"SELECT a.code, a.name, COALESCE(r.name, ''), COALESCE(SUM(s.debit), 0), COALESCE(SUM(s.credit), 0), "
              "COALESCE(SUM(CASE WHEN s.due_date < ? THEN s.debit ELSE 0 END), 0) FROM accounts a "
              "JOIN statement_entries s ON s.account_id = a.id AND s.entry_date < ? "
              "LEFT JOIN representatives r ON r.id = a.representative_id "
              "WHERE (? = 0 OR a.representative_id = ? OR a.id = ?) AND (? = 0 OR a.representative_id = ?) "
              "GROUP BY a.id, a.code, a.name, r.name ORDER BY a.code"_s);
    query.bind(day.toString(Qt::ISODate)).bind(before(day));
    query.bind(scope.representativeId).bind(scope.representativeId).bind(scope.ownAccount);
    query.bind(representativeId).bind(representativeId).exec();
    QList<Receivable> result;
    while (query.next()) {
        Receivable r;
        r.code = query.value(0).toString();
        r.name = query.value(1).toString();
        r.representative = query.value(2).toString();
        const double debit = query.value(3).toDouble();
        const double credit = query.value(4).toDouble();
        r.balance = Pricing::round2(debit - credit);
        // Settled accounts, whose balance rounds to zero, are left out.
        if (std::abs(r.balance) < 0.005)
            continue;
        r.overdue = overdueOf(r.balance, query.value(5).toDouble(), credit);
        result.append(r);
    }
    return result;
}
