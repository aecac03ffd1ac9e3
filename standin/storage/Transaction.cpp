/*
 * Wraps BEGIN, COMMIT and ROLLBACK on the database's connection; m_open records whether the
 * destructor still owes a rollback.
 */
#include "storage/Transaction.h"

#include "storage/Sql.h"

using namespace Qt::StringLiterals;

Transaction::Transaction(Database &database) : m_db(database.connection()), m_dialect(database.dialect())
{
    Sql::run(m_db, m_dialect == Database::Dialect::Sqlite ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s);
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        Sql::run(m_db, u"ROLLBACK"_s);
    } catch (...) {
        // The connection is broken; the server discards the transaction itself.
    }
}

void Transaction::commit()
{
    Sql::run(m_db, u"COMMIT"_s);
    // If COMMIT throws, m_open stays true, so the destructor still sends ROLLBACK.
    m_open = false;
}

bool Transaction::lockAccount(int accountId)
{
    // Without FOR UPDATE the select only tells whether the account exists. An empty result gives
    // an invalid variant, hence false.
    Sql lock(m_db, m_dialect == Database::Dialect::Postgres ? u"SELECT id FROM accounts WHERE id = ? FOR UPDATE"_s
                                                            : u"SELECT id FROM accounts WHERE id = ?"_s);
    lock.bind(accountId);
    return Sql::scalar(lock).isValid();
}
