#pragma once

#include "platform/net/TlsSetup.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QThread;
class CallbackChannelWorker;

// The client's end of the server's callback channel: a connection of its own to the server, kept
// on a thread of its own. Registering the first callback connects and subscribes; every
// notification the server sends goes to the registered callbacks on that thread, and what they
// return (JSON text) is the answer. The connection is kept alive with pings, and after a drop it is
// made again with a growing pause, silently: ordinary calls never depend on it. Unregistering the
// last callback withdraws the subscription.
class CallbackChannel
{
public:
    struct Settings
    {
        QString host = QStringLiteral("127.0.0.1");
        quint16 port = 9090;
        QString channelName = QStringLiteral("Dervan");
        QString managerId = QStringLiteral("DervanId");
        // The computer identity, so the server knows whose notifications this connection wants.
        QString machine;
        // The customer account the user acts for (0: his own): the account whose notifications it wants.
        int account = 0;
        // The session token of the signed-in user: the server tells whose notifications these are
        // by it, not by the identity alone.
        QString token;
        // The same transport as the calls: TLS when they use it.
        TlsClientSettings tls;
        std::chrono::milliseconds keepAlive{30000};
        std::chrono::milliseconds firstRetry{1000};
        std::chrono::milliseconds longestRetry{30000};
        std::chrono::milliseconds connectTimeout{5000};
        qint64 maxFrameSize = 1024 * 1024;
    };

    // Runs on the channel's thread with the notification's JSON text; returns the answer's.
    using Callback = std::function<QByteArray(const QByteArray &json)>;

    explicit CallbackChannel(Settings settings);
    // Withdraws a subscription still held and stops the thread.
    ~CallbackChannel();
    CallbackChannel(const CallbackChannel &) = delete;
    CallbackChannel &operator=(const CallbackChannel &) = delete;

    const Settings &settings() const { return m_settings; }
    // Takes effect at the next connection.
    void setHost(const QString &host, quint16 port);
    // The user acts for another account now: a subscription held is made again for it.
    void setAccount(int account);

    void registerCallback(const QString &name, Callback callback);
    // Withdraws the subscription when no callback is left; waits briefly for the server's word.
    void unregisterCallback(const QString &name);

    // Whether the server has confirmed the subscription on the present connection.
    bool isSubscribed() const { return m_state->subscribed; }
    // How many times the server has confirmed a subscription, reconnections and account changes
    // included.
    int subscriptions() const { return m_state->subscriptions; }
    // Notifications received and answered.
    int answered() const { return m_state->answered; }
    // How many times a connection was lost, or could not be made or verified, and a new attempt was
    // scheduled.
    int retries() const { return m_state->retries; }

    struct State
    {
        std::atomic_bool subscribed{false};
        std::atomic_int subscriptions{0};
        std::atomic_int answered{0};
        std::atomic_int retries{0};
    };

private:
    Settings m_settings;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::unique_ptr<QThread> m_thread;
    CallbackChannelWorker *m_worker = nullptr; // lives on m_thread
};
