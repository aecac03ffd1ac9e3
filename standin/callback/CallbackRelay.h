#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "storage/CallbackStore.h"

class CallbackHub;
class Database;
class QSqlDriver;
struct CallbackOutcome;

// Carries the notifications issued against the database to this server's subscribers and writes
// back what became of each. On PostgreSQL it listens for the announcement of a new notification, so
// every server process on the database delivers it at once; a slower look at the table covers a
// lost listening connection and SQLite, which has no announcements. Lives on the listener's thread.
class CallbackRelay : public QObject
{
    Q_OBJECT

public:
    CallbackRelay(Database &database, CallbackHub &hub, QObject *parent = nullptr);
    ~CallbackRelay() override;

    // Starts with the notifications issued from now on. False (and *error) when the database
    // cannot be read.
    bool start(QString *error);
    const QString &serverId() const { return m_serverId; }

private:
    void poll();
    void listen();
    void beat();
    void report(const CallbackOutcome &outcome);

    Database &m_database;
    CallbackStore m_store;
    CallbackHub &m_hub;
    QString m_serverId;
    CallbackStore::Cursor m_cursor;
    QTimer m_pollTimer;
    QTimer m_beatTimer;
    QPointer<QSqlDriver> m_listening;
    bool m_started = false;
};
