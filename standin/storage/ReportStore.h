#pragma once

#include "storage/CustomerStore.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// The figures behind the reports the customer selection downloads: an account's summary on a day,
// its sales, invoices and collections month by month, and the receivables of many accounts by due
// date.
class ReportStore
{
public:
    struct Summary
    {
        double debit = 0;                                // statement debits up to the day
        double credit = 0;                               // statement credits up to the day
        double overdue = 0;                              // of the balance, what fell due before the day
        QMap<int, std::pair<int, double>> ordersByState; // state → number of orders and their net total
    };

    struct Month
    {
        QString month; // "2025-03"
        int orders = 0;
        double ordered = 0;   // net of the orders placed
        double invoiced = 0;  // invoices issued
        double collected = 0; // collections received
    };

    struct Receivable
    {
        QString code;
        QString name;
        QString representative;
        double balance = 0;
        double overdue = 0;
    };

    explicit ReportStore(Database &database) : m_database(database) {}

    Summary summary(int accountId, const QDate &day) const;
    // Months with any movement between the two days, both included, in order.
    QList<Month> months(int accountId, const QDate &from, const QDate &to) const;
    // Accounts of the scope owing or owed on the day, optionally only one representative's
    // (representativeId > 0), in account code order.
    QList<Receivable> receivables(const CustomerStore::Scope &scope, int representativeId, const QDate &day) const;

private:
    Database &m_database;
};
