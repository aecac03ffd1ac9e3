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
    Transaction transaction(m_database);
    CallbackNotice notice = add(transaction, target, json);
    transaction.commit();
    return notice;
}

CallbackNotice CallbackStore::add(Transaction &transaction, const CallbackTarget &target, const QByteArray &json)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Sql insert(transaction.db(),
               u"INSERT INTO callback_notices (target_kind, target, value, created_ms) VALUES (?, ?, ?, ?) "
               "RETURNING id"_s);
    insert.bind(CallbackTarget::kindName(target.kind)).bind(target.value).bind(QString::fromUtf8(json)).bind(now);
    CallbackNotice notice{Sql::scalar(insert).toLongLong(), target, json};
    // Pruned after the insert: SQLite numbers a row one above the highest present, so an emptied
    // table would hand out numbers the servers have read already.
    Sql prune(transaction.db(), u"DELETE FROM callback_notices WHERE created_ms < ?"_s);
    prune.bind(now - keepMs).exec();
    // Delivered to the listeners when the transaction commits, never before the row is visible.
    if (transaction.dialect() == Database::Dialect::Postgres) {
        Sql announce(transaction.db(), u"SELECT pg_notify(?, ?)"_s);
        announce.bind(listenChannel.toString()).bind(QString::number(notice.id)).exec();
    }
    return notice;
}

QString CallbackStore::keyColumn() const
{
    return m_database.dialect() == Database::Dialect::Postgres ? u"xact"_s : u"id"_s;
}

qint64 CallbackStore::markNow() const
{
    Sql query(m_database.connection(),
              m_database.dialect() == Database::Dialect::Postgres
                  ? u"SELECT CAST(CAST(pg_snapshot_xmin(pg_current_snapshot()) AS text) AS bigint)"_s
                  : u"SELECT COALESCE(MAX(id), 0) + 1 FROM callback_notices"_s);
    return Sql::scalar(query).toLongLong();
}

CallbackStore::Cursor CallbackStore::cursorAtEnd() const
{
    Cursor cursor;
    cursor.mark = markNow();
    // What committed at or above the mark before now counts as read.
    Sql query(m_database.connection(), u"SELECT id, %1 FROM callback_notices WHERE %1 >= ?"_s.arg(keyColumn()));
    query.bind(cursor.mark).exec();
    while (query.next())
        cursor.read.insert(query.value(0).toLongLong(), query.value(1).toLongLong());
    return cursor;
}

QList<CallbackNotice> CallbackStore::unread(Cursor &cursor, int limit) const
{
    // Taken before the read: whatever commits between the two statements lies above it and is read
    // again next time, where `read` recognises it.
    const qint64 mark = markNow();
    // The notices read already come back too, so a full batch still holds `limit` new ones.
    const qsizetype wanted = limit + cursor.read.size();
    Sql query(
        m_database.connection(),
        u"SELECT id, target_kind, target, value, %1 FROM callback_notices WHERE %1 >= ? ORDER BY id LIMIT ?"_s.arg(
            keyColumn()));
    query.bind(cursor.mark).bind(wanted).exec();
    QList<CallbackNotice> result;
    QHash<qint64, qint64> read = cursor.read;
    qsizetype rows = 0;
    while (query.next()) {
        ++rows;
        const qint64 id = query.value(0).toLongLong();
        if (read.contains(id))
            continue;
        read.insert(id, query.value(4).toLongLong());
        CallbackNotice notice;
        notice.id = id;
        if (!CallbackTarget::kindFromName(query.value(1).toString(), &notice.target.kind))
            continue;
        notice.target.value = query.value(2).toString();
        notice.json = query.value(3).toString().toUtf8();
        result.append(notice);
    }
    // A batch cut short leaves the mark where it was: the rest lies above it still.
    if (rows < wanted) {
        cursor.mark = mark;
        read.removeIf([mark](QHash<qint64, qint64>::iterator entry) { return entry.value() < mark; });
    }
    cursor.read = std::move(read);
    return result;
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
