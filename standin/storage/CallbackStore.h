#pragma once

#include "storage/CallbackNotice.h"

#include <QList>
#include <QSet>
#include <QString>

class Database;

// Callback notifications travel through the database, so that every server process on it delivers
// them to its own subscribers: a notification is stored (and on PostgreSQL announced with NOTIFY),
// each running server reads the ones after the last it saw, and writes back what became of it.
// Running servers keep a heartbeat row, so whoever issues a notification knows whose report to
// wait for.
class CallbackStore
{
public:
    // The PostgreSQL notification channel the servers listen on; its payload is the notice number.
    static constexpr QStringView listenChannel = u"orvane_callback";
    // A server whose heartbeat is older than this is taken as gone.
    static constexpr qint64 liveForMs = 15000;

    explicit CallbackStore(Database &database) : m_database(database) {}

    // Stores a notification for the target and announces it; returns it with its number. The value
    // must be JSON text (any JSON value).
    CallbackNotice post(const CallbackTarget &target, const QByteArray &json);
    // The notifications after the given number, oldest first.
    QList<CallbackNotice> after(qint64 id, int limit = 1000) const;
    // The number of the newest notification; 0 when there is none.
    qint64 latestId() const;

    void heartbeat(const QString &serverId);
    void forget(const QString &serverId);
    QSet<QString> liveServers() const;

    void report(const QString &serverId, const CallbackOutcome &outcome);
    // What each server reported for the notification, by server.
    QHash<QString, CallbackOutcome> reports(qint64 id) const;

private:
    Database &m_database;
};
