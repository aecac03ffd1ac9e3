/*
 * Keeps customer mails and requests, each kind in its own table, records how their delivery went,
 * and lists them back. store stamps the time and inserts the row in a transaction, taking the
 * generated id from RETURNING. recordDelivery later updates that row by kind and id. list reads
 * both tables through one shared column layout, so a single positional reader fills StoredMessage
 * for either kind.
 */
#include "storage/MailStore.h"

#include "storage/Database.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

using namespace Qt::StringLiterals;

namespace {

// SQL table names come only from this fixed pair, so recordDelivery concatenates no caller text
// into its statement.
QString table(StoredMessage::Kind kind)
{
    return kind == StoredMessage::Kind::Mail ? u"mails"_s : u"requests"_s;
}

} // namespace

StoredMessage MailStore::store(StoredMessage message)
{
    // Any createdAt the caller set is overwritten. The stamp is stored as ISO text, which list
    // parses back.
    message.createdAt = QDateTime::currentDateTime();
    const QString when = message.createdAt.toString(Qt::ISODate);
    Transaction transaction(m_database);
    if (message.kind == StoredMessage::Kind::Mail) {
        Sql insert(transaction.db(), u"INSERT INTO mails (account_id, user_id, subject, body, created_at, machine_id, "
                                     "sender, peer) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"_s);
        // Ids of 0 or below are stored as NULL rather than 0; list turns NULL back into 0 through
        // COALESCE.
        insert.bind(message.accountId > 0 ? QVariant(message.accountId) : QVariant());
        insert.bind(message.userId > 0 ? QVariant(message.userId) : QVariant());
        insert.bind(message.subject).bind(message.body).bind(when).bind(message.machineId);
        // For mails, company goes into the sender column, which list reads back into company.
        insert.bind(message.company).bind(message.peer);
        // RETURNING id makes the new row's id the statement's single scalar result.
        message.id = Sql::scalar(insert).toInt();
    } else {
        Sql insert(transaction.db(), u"INSERT INTO requests (created_at, machine_id, account_id, person, company, "
                                     "phone, mail, message, peer, subject) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                     "RETURNING id"_s);
        // Unlike mails, a request binds accountId as given, even 0. Its body goes into the message
        // column.
        insert.bind(when).bind(message.machineId).bind(message.accountId).bind(message.person);
        insert.bind(message.company).bind(message.phone).bind(message.mail).bind(message.body);
        insert.bind(message.peer).bind(message.subject);
        message.id = Sql::scalar(insert).toInt();
    }
    transaction.commit();
    return message;
}

void MailStore::recordDelivery(StoredMessage::Kind kind, int id, bool delivered, const QString &where)
{
    Transaction transaction(m_database);
    Sql update(transaction.db(), u"UPDATE "_s + table(kind) + u" SET delivered_at = ?, delivery = ? WHERE id = ?"_s);
    // When delivered is false, delivered_at is stored as NULL, so the row still appears under
    // undeliveredOnly while delivery holds the failure text.
    update.bind(delivered ? QVariant(QDateTime::currentDateTime().toString(Qt::ISODate)) : QVariant());
    update.bind(where).bind(id).exec();
    transaction.commit();
}

QList<StoredMessage> MailStore::list(StoredMessage::Kind kind, bool undeliveredOnly) const
{
    const bool mail = kind == StoredMessage::Kind::Mail;
    // Both column lists yield the same 14 columns in the same order. Mails fill person, phone and
    // mail with empty literals, and requests use 0 for user_id. The loop below reads by position,
    // so a new column must be added to both lists at the same place.
    const QString columns =
        mail ? u"id, created_at, machine_id, COALESCE(account_id, 0), COALESCE(user_id, 0), subject, body, sender, "
               "'', '', '', peer, delivered_at, delivery FROM mails"_s
             : u"id, created_at, machine_id, account_id, 0, subject, message, company, person, phone, mail, peer, "
               "delivered_at, delivery FROM requests"_s;
    // The optional filter sits between FROM and ORDER BY. Highest id comes first.
    Sql query(m_database.connection(), u"SELECT "_s + columns +
                                           (undeliveredOnly ? u" WHERE delivered_at IS NULL"_s : QString()) +
                                           u" ORDER BY id DESC"_s);
    query.exec();
    QList<StoredMessage> result;
    while (query.next()) {
        StoredMessage m;
        m.kind = kind;
        m.id = query.value(0).toInt();
        m.createdAt = QDateTime::fromString(query.value(1).toString(), Qt::ISODate);
        m.machineId = query.value(2).toString();
        m.accountId = query.value(3).toInt();
        m.userId = query.value(4).toInt();
        m.subject = query.value(5).toString();
        m.body = query.value(6).toString();
        m.company = query.value(7).toString();
        m.person = query.value(8).toString();
        m.phone = query.value(9).toString();
        m.mail = query.value(10).toString();
        m.peer = query.value(11).toString();
        // A NULL delivered_at leaves deliveredAt as nullopt rather than an invalid QDateTime.
        if (!query.value(12).isNull())
            m.deliveredAt = QDateTime::fromString(query.value(12).toString(), Qt::ISODate);
        m.delivery = query.value(13).toString();
        result.append(m);
    }
    return result;
}
