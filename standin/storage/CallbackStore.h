#pragma once

#include "storage/CallbackNotice.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class Database;
class Transaction;

// Callback notifications travel through the database, so that every server process on it delivers
// them to its own subscribers: a notification is stored (and on PostgreSQL announced with NOTIFY),
// each running server reads the ones committed since it last looked, and writes back what became of
// it. Running servers keep a heartbeat row, so whoever issues a notification knows whose report to
// wait for.
class CallbackStore
{
public:
    // Where one reader stands. Every notice committed after its last read has a key at or above
    // `mark`. On SQLite, where one writer commits after another, the key is the notice's number and
    // the mark one above the highest number there was when the reader last looked. On PostgreSQL
    // numbers are drawn before the commit, so a lower one may become visible after a higher one was
    // read: there the key is the writing transaction, and the mark the oldest transaction still
    // running when the reader last looked. Notices at or above the mark may have been read already;
    // `read` holds those (number and key), so each is read once.
    struct Cursor
    {
        qint64 mark = 0;
        QHash<qint64, qint64> read;
    };

    // The PostgreSQL notification channel the servers listen on; its payload is the notice number.
    static constexpr QStringView listenChannel = u"orvane_callback";
    // A server whose heartbeat is older than this is taken as gone.
    static constexpr qint64 liveForMs = 15000;

    explicit CallbackStore(Database &database) : m_database(database) {}

    // Stores a notification for the target and announces it; returns it with its number. The value
    // must be JSON text (any JSON value).
    CallbackNotice post(const CallbackTarget &target, const QByteArray &json);
    // The same within the caller's transaction: the servers see it when that commits.
    static CallbackNotice add(Transaction &transaction, const CallbackTarget &target, const QByteArray &json);
    // A cursor past every notification committed so far.
    Cursor cursorAtEnd() const;
    // The notifications committed since the cursor last read, lowest number first, at most `limit` of
    // them; the cursor moves past them.
    QList<CallbackNotice> unread(Cursor &cursor, int limit = 1000) const;

    void heartbeat(const QString &serverId);
    void forget(const QString &serverId);
    QSet<QString> liveServers() const;

    void report(const QString &serverId, const CallbackOutcome &outcome);
    // What each server reported for the notification, by server.
    QHash<QString, CallbackOutcome> reports(qint64 id) const;

private:
    // The mark of a cursor that reads now: nothing committed from here on lies below it.
    qint64 markNow() const;
    QString keyColumn() const;

    Database &m_database;
};
