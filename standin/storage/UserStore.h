#pragma once

#include <QList>
#include <QString>

#include <optional>

class Database;

// A registered computer's user with the account and representative it belongs to.
struct SessionUser
{
    int id = 0;
    QString machineId;
    QString name;
    QString password;
    bool active = false;
    int customerType = 3;
    int clientVersion = 5;
    QString mail;
    int representativeId = 0;
    QString representativeName;
    QString representativePhone;
    QString representativeMail;
    int accountId = 0;
    QString accountCode;
    QString accountName;
};

struct Account
{
    int id = 0;
    QString code;
    QString name;
    QString address;
    double balance = 0;
    int overdueDays = 0;
    // The account's own customer type, for lists asked for by account number alone: 4 when every
    // active customer user of the account is of type 4, otherwise 3.
    int customerType = 3;
};

struct NewUser
{
    QString machineId;
    QString name;
    QString password;
    int customerType = 3;
    QString accountCode;
    int clientVersion = 5;
    QString mail;
    bool active = true;
};

// Users (machine identities), customer accounts and representatives.
class UserStore
{
public:
    explicit UserStore(Database &database) : m_database(database) {}

    std::optional<SessionUser> byMachine(const QString &machineId) const;
    std::optional<SessionUser> byId(int id) const;
    QList<SessionUser> users() const;
    std::optional<Account> account(int id) const;

    // Registers the machine identity for a user of the account, or replaces the user already
    // registered for it. Returns the user's number; throws StorageError for an unknown account.
    int registerUser(const NewUser &user);

    struct Counts
    {
        qint64 products = 0;
        qint64 accounts = 0;
        qint64 users = 0;
    };
    Counts counts() const;

private:
    Database &m_database;
};
