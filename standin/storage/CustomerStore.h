#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

class Database;

// One customer account as a representative sees it: its details, its balance from the statement,
// its basket lines and its orders by state.
struct CustomerAccount
{
    int id = 0;
    QString code;
    QString name;
    QString representative;
    double balance = 0;
    int basketLines = 0;
    QMap<int, int> ordersByState; // order state (2 to 7) → number of orders
    QString specialCode;
    QString phone1;
    QString phone2;
    QString district;
    QString city;
    QString gsm;
    QString contact;
    double discountRate = 0;
    int dueDays = 0;
    int overdueDays = 0;
    QString taxOffice;
    QString taxNo;
    QString address1;
    QString address2;
    QString mainGroup;
    QString subGroup;
    QString fax1;
    QString fax2;
    QString email;
    std::array<QString, 5> codes; // the grouping codes KOD1 to KOD5
    QString country;
    int dueCheckMonths = 0; // how many months back the overdue check looks
};

// The account a registered computer belongs to, with its user and representative.
struct MachineAccount
{
    int userId = 0;
    QString userName;
    QString userMail;
    QString representativeName;
    QString representativePhone;
    QString representativeMail;
    CustomerAccount account;
    double debit = 0;
    double credit = 0;
};

// Accounts listed for the distributor's staff.
class CustomerStore
{
public:
    // Whose accounts: every account (representativeId 0), or one representative's accounts plus the
    // staff member's own.
    struct Scope
    {
        int representativeId = 0;
        int ownAccount = 0;
    };

    // Which accounts of the scope: all, those with basket lines, or those with orders in a state.
    enum class Filter { All, Basket, OrderState };

    explicit CustomerStore(Database &database) : m_database(database) {}

    // In account code order. state is used with Filter::OrderState.
    QList<CustomerAccount> accounts(const Scope &scope, Filter filter = Filter::All, int state = 0) const;
    std::optional<CustomerAccount> account(int id) const;
    // The number of the representative of that name; 0 when there is none.
    int representativeNamed(const QString &name) const;
    // How many accounts of the scope have basket lines.
    int accountsWithBasket(const Scope &scope) const;
    // The scope's orders by state.
    QMap<int, int> ordersByState(const Scope &scope) const;
    // Whether the account is in the scope.
    bool covers(const Scope &scope, int accountId) const;
    std::optional<MachineAccount> byMachine(const QString &machineId) const;

private:
    Database &m_database;
};
