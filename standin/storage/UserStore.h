#pragma once

#include "storage/PasswordHash.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>
#include <utility>

class Database;
class QSqlDatabase;

// A registered computer's user with the account and representative it belongs to.
struct SessionUser
{
    int id = 0;
    QString machineId;
    QString name;
    QString passwordHash; // never leaves the server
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
    // Also keep the plain password for old clients, which compare it themselves (serve --legacy-login).
    bool keepLegacyPassword = false;
};

// Users (machine identities), customer accounts and representatives.
class UserStore
{
public:
    explicit UserStore(Database &database) : m_database(database) {}

    std::optional<SessionUser> byMachine(const QString &machineId) const;
    std::optional<SessionUser> byId(int id) const;
    // The user of a session by its token's digest, if it was used after usedAfter (ms since the
    // epoch), with the time of that use.
    std::optional<std::pair<SessionUser, qint64>> bySession(const QString &tokenDigest, qint64 usedAfter) const;
    QList<SessionUser> users() const;
    std::optional<Account> account(int id) const;

    // Registers the machine identity for a user of the account, or replaces the user already
    // registered for it (ending its sessions and forgetting its failed sign-ins); the password is
    // stored as its hash. Returns the user's number; throws StorageError for an unknown account.
    int registerUser(const NewUser &user);

    // Whether password is the user's, checked against the stored hash (slow on purpose). A pair
    // once checked is remembered by a keyed digest, so a client's calls do not each pay for the hash.
    bool checkPassword(const SessionUser &user, const QString &password) const;
    // What checkPassword found for the pair before, if it was asked.
    std::optional<bool> knownPassword(const SessionUser &user, const QString &password) const;

    // Turns every password still stored in plain text into its hash in place, its plain text going
    // over to the legacy table until a server runs without --legacy-login (the migration to hashes;
    // rows written by SQL alone). Runs in the caller's transaction; returns how many were turned.
    static int hashPlainPasswords(const QSqlDatabase &db, PasswordHash::Cost cost = PasswordHash::Cost::Interactive);

    // The plain password kept for old clients, if one is (see NewUser::keepLegacyPassword).
    std::optional<QString> legacyPassword(int userId) const;
    // Forgets every plain password kept for old clients; returns how many there were.
    int dropLegacyPasswords();

    struct Counts
    {
        qint64 products = 0;
        qint64 accounts = 0;
        qint64 users = 0;
    };
    Counts counts() const;

private:
    Database &m_database;
    mutable std::mutex m_checkedMutex;
    mutable QHash<QByteArray, bool> m_checked;
};
