#include "storage/CallbackStore.h"

#include "storage/Database.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {
// Notifications are kept this long; they matter only to the servers running when they were issued.
constexpr qint64 keepMs = 24 * 3600 * 1000;
} // namespace

CallbackNotice CallbackStore::post(const CallbackTarget &target, const QByteArray &json)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Transaction transaction(m_database);
    Sql prune(transaction.db(), u"DELETE FROM callback_notices WHERE created_ms < ?"_s);
    prune.bind(now - keepMs).exec();
    Sql insert(transaction.db(),
               u"INSERT INTO callback_notices (target_kind, target, value, created_ms) VALUES (?, ?, ?, ?) "
               "RETURNING id"_s);
    insert.bind(CallbackTarget::kindName(target.kind)).bind(target.value).bind(QString::fromUtf8(json)).bind(now);
    CallbackNotice notice{Sql::scalar(insert).toLongLong(), target, json};
    // Delivered to the listeners when the transaction commits, never before the row is visible.
    if (transaction.dialect() == Database::Dialect::Postgres) {
        Sql announce(transaction.db(), u"SELECT pg_notify(?, ?)"_s);
        announce.bind(listenChannel.toString()).bind(QString::number(notice.id)).exec();
    }
    transaction.commit();
    return notice;
}

QList<CallbackNotice> CallbackStore::after(qint64 id, int limit) const
{
    Sql query(m_database.connection(),
              u"SELECT id, target_kind, target, value FROM callback_notices WHERE id > ? ORDER BY id LIMIT ?"_s);
    query.bind(id).bind(limit).exec();
    QList<CallbackNotice> result;
    while (query.next()) {
        CallbackNotice notice;
        notice.id = query.value(0).toLongLong();
        if (!CallbackTarget::kindFromName(query.value(1).toString(), &notice.target.kind))
            continue;
        notice.target.value = query.value(2).toString();
        notice.json = query.value(3).toString().toUtf8();
        result.append(notice);
    }
    return result;
}

qint64 CallbackStore::latestId() const
{
    Sql query(m_database.connection(), u"SELECT COALESCE(MAX(id), 0) FROM callback_notices"_s);
    return Sql::scalar(query).toLongLong();
}

void CallbackStore::heartbeat(const QString &serverId)
{
    Transaction transaction(m_database);
    Sql upsert(transaction.db(), u"INSERT INTO callback_servers (server_id, seen_ms) VALUES (?, ?) "
                                 "ON CONFLICT (server_id) DO UPDATE SET seen_ms = excluded.seen_ms"_s);
    upsert.bind(serverId).bind(QDateTime::currentMSecsSinceEpoch()).exec();
    transaction.commit();
}

void CallbackStore::forget(const QString &serverId)
{
    Transaction transaction(m_database);
    Sql remove(transaction.db(), u"DELETE FROM callback_servers WHERE server_id = ?"_s);
    remove.bind(serverId).exec();
    transaction.commit();
}

QSet<QString> CallbackStore::liveServers() const
{
    Sql query(m_database.connection(), u"SELECT server_id FROM callback_servers WHERE seen_ms >= ?"_s);
    query.bind(QDateTime::currentMSecsSinceEpoch() - liveForMs).exec();
    QSet<QString> result;
    while (query.next())
        result.insert(query.value(0).toString());
    return result;
}

void CallbackStore::report(const QString &serverId, const CallbackOutcome &outcome)
{
    Transaction transaction(m_database);
    Sql insert(transaction.db(),
               u"INSERT INTO callback_reports (notice_id, server_id, reached, answered) VALUES (?, ?, ?, ?) "
               "ON CONFLICT (notice_id, server_id) DO UPDATE SET reached = excluded.reached, "
               "answered = excluded.answered"_s);
    insert.bind(outcome.id).bind(serverId).bind(outcome.reached).bind(outcome.answered).exec();
    transaction.commit();
}

QHash<QString, CallbackOutcome> CallbackStore::reports(qint64 id) const
{
    Sql query(m_database.connection(),
              u"SELECT server_id, reached, answered FROM callback_reports WHERE notice_id = ?"_s);
    query.bind(id).exec();
    QHash<QString, CallbackOutcome> result;
    while (query.next())
        result.insert(query.value(0).toString(), {id, query.value(1).toInt(), query.value(2).toInt()});
    return result;
}
