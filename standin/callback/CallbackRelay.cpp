/*
 * Carries callback notifications stored in the database to this process's CallbackHub and writes
 * each delivery outcome back through CallbackStore. start() puts the cursor at the end of the
 * stored notifications, writes a first heartbeat under a random server id, subscribes on
 * PostgreSQL, and starts the poll and beat timers. Each poll hands the unread notices to the hub,
 * and the hub's outcomes come back in report(). Storage errors on the timer paths are only logged,
 * so one failed round does not stop later ones.
 */
#include "callback/CallbackRelay.h"

#include "listener/CallbackHub.h"
#include "listener/RpcLog.h"
#include "storage/Database.h"
#include "storage/StorageError.h"

#include <QSqlDriver>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {
constexpr int sqlitePollMs = 250;
// On PostgreSQL the announcement brings a notification at once; the table is looked at only in case
// the listening connection was lost.
constexpr int postgresPollMs = 2000;
constexpr int beatMs = 5000;
} // namespace

CallbackRelay::CallbackRelay(Database &database, CallbackHub &hub, QObject *parent)
    : QObject(parent), m_database(database), m_store(database), m_hub(hub),
      m_serverId(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_pollTimer(this), m_beatTimer(this)
{
    connect(&m_pollTimer, &QTimer::timeout, this, &CallbackRelay::poll);
    connect(&m_beatTimer, &QTimer::timeout, this, &CallbackRelay::beat);
    connect(&m_hub, &CallbackHub::delivered, this, &CallbackRelay::report);
}

CallbackRelay::~CallbackRelay()
{
    // Without a successful start no heartbeat was written under m_serverId, so there is nothing to
    // sign off.
    if (!m_started)
        return;
    try {
        m_store.forget(m_serverId);
    } catch (const StorageError &e) {
        qCWarning(rpcLog).noquote() << "callback relay: cannot sign off:" << e.message();
    }
}

bool CallbackRelay::start(QString *error)
{
    try {
        m_cursor = m_store.cursorAtEnd();
        m_store.heartbeat(m_serverId);
    } catch (const StorageError &e) {
        *error = e.message();
        return false;
    }
    // Set only after the store has answered, so a failed start keeps the destructor from calling
    // forget and leaves both timers stopped.
    m_started = true;
    const bool postgres = m_database.dialect() == Database::Dialect::Postgres;
    if (postgres)
        listen();
    m_pollTimer.start(postgres ? postgresPollMs : sqlitePollMs);
    m_beatTimer.start(beatMs);
    return true;
}

void CallbackRelay::listen()
{
    try {
        QSqlDriver *driver = m_database.connection().driver();
        // m_listening is a QPointer, so it turns null when its driver is destroyed. A reopened
        // connection's driver differs from it and is subscribed again, while the same driver
        // returns here at once.
        if (driver == m_listening)
            return;
        const QString channel = CallbackStore::listenChannel.toString();
        if (!driver->subscribeToNotification(channel)) {
            qCWarning(rpcLog).noquote() << "callback relay: cannot listen on" << channel;
            return;
        }
        m_listening = driver;
        connect(driver, &QSqlDriver::notification, this, [this](const QString &name) {
            if (name == CallbackStore::listenChannel)
                poll();
        });
    } catch (const StorageError &e) {
        qCWarning(rpcLog).noquote() << "callback relay: cannot listen:" << e.message();
    }
}

void CallbackRelay::poll()
{
    // Each poll retries listen(), which is how a lost and reopened connection gets its
    // subscription back.
    if (m_database.dialect() == Database::Dialect::Postgres)
        listen();
    try {
        // In batches, so a backlog does not hold the listener's thread for long at a time.
        for (const CallbackNotice &notice : m_store.unread(m_cursor))
            m_hub.deliver(notice);
    } catch (const StorageError &e) {
        qCWarning(rpcLog).noquote() << "callback relay: cannot read notifications:" << e.message();
    }
}

void CallbackRelay::beat()
{
    try {
        m_store.heartbeat(m_serverId);
    } catch (const StorageError &e) {
        qCWarning(rpcLog).noquote() << "callback relay: heartbeat failed:" << e.message();
    }
}

void CallbackRelay::report(const CallbackOutcome &outcome)
{
    try {
        m_store.report(m_serverId, outcome);
    } catch (const StorageError &e) {
        qCWarning(rpcLog).noquote() << "callback relay: cannot report notification" << outcome.id << e.message();
    }
}
