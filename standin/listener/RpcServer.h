#pragma once

#include "listener/CallbackHub.h"
#include "listener/MethodRegistry.h"
#include "listener/PendingBudget.h"
#include "listener/RpcDispatcher.h"
#include "listener/RpcServerOptions.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTcpServer>
#include <QThreadPool>
#include <QTimer>

class RpcSession;
class TlsGate;

// The server-method listener: every connection is a session on this object's event loop, reading
// and writing without a thread of its own; method calls run on a worker pool, so clients that send
// slowly or not at all hold no worker. A limit on open connections and one per client address keep a
// single host from taking all of them: a connection beyond the limit waits until a place frees or a
// session idle long enough gives way, or one from the address holding the most places gives way to
// an address holding fewer; it is refused when it has waited a frame's time.
class RpcServer : public QTcpServer
{
    Q_OBJECT

public:
    // The registry must outlive the server and must not change while it runs.
    RpcServer(const MethodRegistry &registry, const RpcServerOptions &options, QObject *parent = nullptr);
    ~RpcServer() override;

    // Starts listening; on failure *error says why.
    bool start(QString *error);
    // Stops accepting, ends every session and waits for the calls still running.
    void stop();

    quint16 port() const { return serverPort(); }
    const RpcServerOptions &options() const { return m_options; }
    // The subscribed connections; notifications are delivered through it, on the server's thread.
    CallbackHub &callbacks() { return m_callbacks; }
    static QString serverName();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Waiting
    {
        QTcpSocket *socket;
        QElapsedTimer since;
    };

    // Ends the longest idle session that has been idle long enough to give way, or else one of the
    // address holding the most places when forPeer holds fewer; false when none may go.
    bool makeRoom(const QHostAddress &forPeer);
    // Turns waiting connections into sessions while there is room, and refuses those that waited too long.
    void admitWaiting();
    // A connection ready for frames: served now, or waiting for a place.
    void admit(QTcpSocket *socket);
    void startSession(QTcpSocket *socket);
    // Takes a place for a new connection from peer; false when the budget of descriptors is spent.
    bool hold(const QHostAddress &peer);
    // Gives back the place a connection from peer held.
    void release(const QHostAddress &peer);
    void sessionFinished(RpcSession *session);

    RpcServerOptions m_options;
    RpcDispatcher m_dispatcher;
    QThreadPool m_workers;
    QList<RpcSession *> m_sessions;
    QList<Waiting> m_waiting;
    // Connections on a TLS port before their handshake is done; children of this server.
    QList<TlsGate *> m_gates;
    // Children, so they follow the server to the thread that runs it.
    QTimer m_admitTimer;
    CallbackHub m_callbacks;
    PendingBudget m_pending;
    QHash<QHostAddress, int> m_perAddress; // accepted connections, waiting or served
    QHash<QHostAddress, int> m_sessionsOf; // served connections
    bool m_stopping = false;
};
