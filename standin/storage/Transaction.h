#pragma once

#include "storage/Database.h"

#include <QSqlDatabase>

// One unit of change on this thread's connection: begun at construction, rolled back at
// destruction unless committed. On SQLite the write lock is taken at the start (BEGIN IMMEDIATE)
// so two writers never deadlock while upgrading from a read.
class Transaction
{
public:
    explicit Transaction(Database &database);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    const QSqlDatabase &db() const { return m_db; }
    Database::Dialect dialect() const { return m_dialect; }
    void commit();

    // Serialises changes to one account's basket and orders between concurrent callers (SQLite's
    // write lock does that already). False when the account does not exist.
    bool lockAccount(int accountId);

private:
    QSqlDatabase m_db;
    Database::Dialect m_dialect;
    bool m_open = false;
};
