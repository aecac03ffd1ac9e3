/*
 * Builds the server's data object: one database, and stores that each take a reference to it. open
 * migrates the schema before handing the object out. A signed-in lookup finds the user through
 * UserStore by the token's digest, then refreshes the session through SessionStore. Form requests
 * are written in a transaction of their own, which is committed once their new id is read.
 */
#include "storage/Storage.h"

#include "storage/PasswordHash.h"
#include "storage/Schema.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

// m_database is declared first in Storage.h, so it is built before every store that takes a
// reference to it; moving it below them would hand them an unbuilt object.
Storage::Storage(const DatabaseUrl &url)
    : m_database(url), m_catalogue(m_database), m_users(m_database), m_basket(m_database), m_orders(m_database),
      m_orderHistory(m_database), m_statement(m_database), m_content(m_database), m_customers(m_database),
      m_mails(m_database), m_reports(m_database), m_sessions(m_database), m_owners(m_database)
{
}

std::unique_ptr<Storage> Storage::open(const DatabaseUrl &url)
{
    // The constructor is private, so std::make_unique cannot reach it; open uses new and wraps the
    // result at once.
    std::unique_ptr<Storage> storage(new Storage(url));
    Schema::migrate(storage->m_database);
    return storage;
}

std::optional<SessionUser> Storage::signedInUser(const QString &token, qint64 now)
{
    // The cut-off is now less idleLimitMs. bySession keeps only sessions whose last use is
    // strictly later than that, so a session idle for exactly the limit is refused.
    const auto found = m_users.bySession(PasswordHash::digest(token), now - SessionStore::idleLimitMs);
    if (!found)
        return std::nullopt;
    m_sessions.touch(token, found->second, now);
    return found->first;
}

int Storage::storeRequest(const Request &request)
{
    Transaction transaction(m_database);
    Sql insert(transaction.db(), u"INSERT INTO requests (created_at, machine_id, account_id, person, company, phone, "
                                 "mail, message, peer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"_s);
    insert.bind(QDateTime::currentDateTime().toString(Qt::ISODate)).bind(request.machineId).bind(request.accountId);
    insert.bind(request.person).bind(request.company).bind(request.phone).bind(request.mail);
    insert.bind(request.message).bind(request.peer);
    // If the insert throws, the transaction's destructor rolls it back, and no id is returned for
    // a row that was never kept.
    const int id = Sql::scalar(insert).toInt();
    transaction.commit();
    return id;
}
