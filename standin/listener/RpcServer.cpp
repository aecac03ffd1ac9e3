/*
 * Accepts TCP connections and turns each into an RpcSession that shares one dispatcher, worker
 * pool, callback object and pending-bytes budget. Before anything else, a connection takes a
 * descriptor from DescriptorBudget and a place in its address's count through hold(). release()
 * gives both back when the connection waits too long, fails its TLS gate, is cut off by stop(), or
 * its session finishes. With TLS a TlsGate completes the handshake before admission; without it
 * the socket is admitted at once. Once maxConnections sessions run, admit() tries makeRoom() and
 * otherwise queues the socket for a 50 ms timer to retry.
 */
#include "listener/RpcServer.h"

#include "listener/DescriptorBudget.h"
#include "listener/RpcLog.h"
#include "listener/RpcSession.h"
#include "listener/ServerMetrics.h"
#include "platform/net/TlsGate.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcMessage.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The kernel caps it at net.core.somaxconn (4096 on current kernels).
constexpr int listenBacklog = 1024;
// What Qt reads ahead of a connection; beyond it the kernel holds the client back.
constexpr qint64 readAhead = 256 * 1024;
} // namespace

RpcServer::RpcServer(const MethodRegistry &registry, const RpcServerOptions &options, QObject *parent)
    : QTcpServer(parent), m_options(options), m_dispatcher(registry, serverName()), m_admitTimer(this),
      m_callbacks(this), m_pending(options.maxPendingBytes, options.maxPendingPerAddress)
{
    // The pool's thread count comes from options.workers.
    m_workers.setMaxThreadCount(options.workers);
    // Each worker keeps a database connection; idle ones let theirs go after a while.
    m_workers.setExpiryTimeout(30000);
    m_admitTimer.setInterval(50);
    connect(&m_admitTimer, &QTimer::timeout, this, &RpcServer::admitWaiting);
    // Qt stops accepting for good when accept() fails (out of descriptors): it tries again shortly.
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        qCWarning(rpcLog).noquote() << "cannot accept a connection:" << errorString() << "; trying again shortly";
        // Resumes accepting after 200 ms instead of at once, so a lasting shortage of descriptors
        // is retried at that pace.
        QTimer::singleShot(200, this, [this] { resumeAccepting(); });
    });
}

RpcServer::~RpcServer()
{
    stop();
}

QString RpcServer::serverName()
{
    // Falls back to "1.0" when the application sets no version.
    return u"orvane-server %1"_s.arg(
        QCoreApplication::applicationVersion().isEmpty() ? u"1.0"_s : QCoreApplication::applicationVersion());
}

bool RpcServer::start(QString *error)
{
    // Reset so that a server stopped and started again accepts connections.
    m_stopping = false;
    // Every call is a connection of its own: a burst of them waits in the kernel's queue. With
    // Qt's queue of 50, the connects beyond it were dropped and retried a second later.
    setListenBacklogSize(listenBacklog);
    if (!listen(m_options.listenAddress, m_options.port)) {
        *error = u"Cannot listen on %1:%2: %3"_s.arg(m_options.listenAddress.toString())
                     .arg(m_options.port)
                     .arg(errorString());
        return false;
    }
    qCInfo(rpcLog).noquote() << "server methods listening on"
                             << serverAddress().toString() + u':' + QString::number(serverPort());
    return true;
}

void RpcServer::stop()
{
    // The listener is closed first so nothing new arrives during teardown; m_stopping also makes
    // incomingConnection close any descriptor that still comes in.
    if (isListening())
        close();
    m_stopping = true;
    m_admitTimer.stop();
    // Waiting sockets and open gates each hold a descriptor and a per-address place, so both are
    // released here; sessions give theirs back through sessionFinished.
    for (const Waiting &waiting : std::as_const(m_waiting)) {
        release(waiting.socket->peerAddress());
        waiting.socket->abort();
        delete waiting.socket;
    }
    m_waiting.clear();
    for (TlsGate *gate : std::as_const(m_gates))
        release(gate->peerAddress());
    qDeleteAll(m_gates);
    m_gates.clear();
    // The loop runs over a copy because a dropped session may leave m_sessions through
    // sessionFinished.
    const QList<RpcSession *> sessions = m_sessions;
    for (RpcSession *session : sessions)
        session->drop();
    // Waits for the pool's running tasks before returning.
    m_workers.waitForDone();
}

bool RpcServer::makeRoom(const QHostAddress &forPeer)
{
    RpcSession *longest = nullptr;
    // Only a session idle for at least idleWhileOthersWait qualifies, and on equal idle times the
    // later one in the list wins. Example: with a threshold of 5000 ms and sessions idle 3000,
    // 7000 and 7000 ms, the third is dropped.
    qint64 longestIdle = m_options.idleWhileOthersWait.count();
    for (RpcSession *session : std::as_const(m_sessions)) {
        const qint64 idle = session->idleFor();
        if (idle >= longestIdle) {
            longest = session;
            longestIdle = idle;
        }
    }
    if (longest) {
        longest->drop("idle while another connection needs its place; closing");
        return true;
    }
    // No address keeps everybody else out by holding every place with frames it never finishes: the
    // one holding the most gives up the session that has gone longest without a reply.
    RpcSession *giver = nullptr;
    // A giver's address must hold more sessions than the newcomer's would after admission.
    // Example: the newcomer's address holds 1, so most starts at 2; an address with 3 qualifies
    // and one with 2 does not. Within the leading address, the session longest without a reply is
    // chosen.
    int most = m_sessionsOf.value(forPeer) + 1;
    for (RpcSession *session : std::as_const(m_sessions)) {
        if (!session->canGiveWay())
            continue;
        const int held = m_sessionsOf.value(session->peerAddress());
        if (held > most || (held == most && giver && session->peerAddress() == giver->peerAddress() &&
                            session->sinceLastReply() > giver->sinceLastReply())) {
            giver = session;
            most = held;
        }
    }
    if (!giver)
        return false;
    giver->drop("gives its place to a client of another address; closing");
    return true;
}

void RpcServer::incomingConnection(qintptr socketDescriptor)
{
    // While stopping, the raw descriptor is closed without creating a socket.
    if (m_stopping) {
        ::close(int(socketDescriptor));
        return;
    }
    QHostAddress peer;
    std::unique_ptr<QTcpSocket> socket;
    if (m_options.tls) {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        // With TLS no socket exists yet (the gate makes it), so the peer address is read from the
        // descriptor itself.
        if (::getpeername(int(socketDescriptor), reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            ::close(int(socketDescriptor));
            return;
        }
        peer.setAddress(reinterpret_cast<const sockaddr *>(&address));
    } else {
        socket = std::make_unique<QTcpSocket>();
        if (!socket->setSocketDescriptor(socketDescriptor)) {
            qCWarning(rpcLog).noquote() << "cannot take over an accepted connection:" << socket->errorString();
            // Returns before hold(), so there is nothing to release.
            return;
        }
        peer = socket->peerAddress();
    }
    // The per-address cap is checked first, so a refused address takes no descriptor from the
    // budget; hold() can still fail for lack of descriptors.
    if (m_perAddress.value(peer) >= m_options.maxPerAddress || !hold(peer)) {
        if (m_perAddress.value(peer) >= m_options.maxPerAddress)
            qCWarning(rpcLog).noquote() << peer.toString() << "has" << m_options.maxPerAddress
                                        << "connections open already; refused";
        if (socket)
            socket->abort();
        else
            ::close(int(socketDescriptor));
        return;
    }
    if (socket) {
        admit(socket.release());
        return;
    }
    TlsGate::Options gateOptions;
    gateOptions.configuration = *m_options.tls;
    // Plain connections are allowed only from a loopback peer and only when the options permit
    // them.
    gateOptions.allowPlain = m_options.plainFromLoopback && isLoopbackPeer(peer);
    gateOptions.plainRefusal =
        RpcMessage::error(RpcErrorCode::MalformedFrame,
                          u"Sunucu yalnızca şifreli (TLS) bağlantı kabul ediyor: deployment.ini dosyasının [server] "
                          "bölümüne tls=1 yazınız."_s)
            .toFrame();
    gateOptions.timeout = m_options.frameTimeout;
    auto *gate = new TlsGate(socketDescriptor, peer, gateOptions, this);
    m_gates.append(gate);
    connect(gate, &TlsGate::ready, this, [this, gate] {
        m_gates.removeOne(gate);
        QTcpSocket *ready = gate->takeSocket();
        gate->deleteLater();
        // The session gives its place back under the socket's own spelling of the address.
        if (ready->peerAddress() != gate->peerAddress()) {
            // Moves one count from the gate's address key to the socket's, so the later release()
            // decrements the key that was incremented.
            if (--m_perAddress[gate->peerAddress()] <= 0)
                m_perAddress.remove(gate->peerAddress());
            ++m_perAddress[ready->peerAddress()];
        }
        admit(ready);
    });
    connect(gate, &TlsGate::failed, this, [this, gate](const QString &why) {
        qCInfo(rpcLog).noquote() << gate->peerAddress().toString() << why;
        m_gates.removeOne(gate);
        release(gate->peerAddress());
        gate->deleteLater();
    });
}

void RpcServer::admit(QTcpSocket *socket)
{
    // Caps Qt's read buffer for this socket at readAhead.
    socket->setReadBufferSize(readAhead);
    // Room is tried before queueing, so an idle or surplus session can be dropped in the
    // newcomer's favour.
    if (m_sessions.size() >= m_options.maxConnections && !makeRoom(socket->peerAddress())) {
        // Warns only when the queue starts, not for every connection that joins it.
        if (m_waiting.isEmpty())
            qCWarning(rpcLog) << "all" << m_options.maxConnections << "connections busy; new ones wait";
        QElapsedTimer since;
        since.start();
        m_waiting.append({socket, since});
        m_admitTimer.start();
        return;
    }
    startSession(socket);
}

bool RpcServer::hold(const QHostAddress &peer)
{
    // The per-address count is raised only after a descriptor is granted, so a failure here leaves
    // nothing to undo.
    if (!DescriptorBudget::instance().acquire()) {
        qCWarning(rpcLog).noquote() << "no descriptors left for connections;" << peer.toString() << "refused";
        return false;
    }
    ++m_perAddress[peer];
    return true;
}

void RpcServer::release(const QHostAddress &peer)
{
    DescriptorBudget::instance().release();
    // Entries that reach zero are removed so the hash does not keep addresses that have left.
    if (--m_perAddress[peer] <= 0)
        m_perAddress.remove(peer);
}

void RpcServer::startSession(QTcpSocket *socket)
{
    auto *session = new RpcSession(socket, m_dispatcher, m_options, m_workers, &m_callbacks, m_pending, this);
    m_sessions.append(session);
    // m_sessionsOf counts running sessions only, while m_perAddress also counts waiting sockets
    // and gates.
    ++m_sessionsOf[session->peerAddress()];
    ServerMetrics::instance().connectionOpened();
    connect(session, &RpcSession::finished, this, [this, session] { sessionFinished(session); });
}

void RpcServer::admitWaiting()
{
    // In order of arrival, but one that cannot get a place does not hold up those behind it from
    // other addresses.
    for (qsizetype i = 0; i < m_waiting.size();) {
        Waiting &waiting = m_waiting[i];
        // frameTimeout also bounds the wait for a place. A socket that disconnected while queued
        // is refused the same way.
        if (waiting.since.elapsed() > m_options.frameTimeout.count() ||
            waiting.socket->state() != QAbstractSocket::ConnectedState) {
            qCWarning(rpcLog).noquote() << waiting.socket->peerAddress().toString()
                                        << "waited too long for a connection place; refused";
            release(waiting.socket->peerAddress());
            waiting.socket->abort();
            delete waiting.socket;
            m_waiting.removeAt(i);
            continue;
        }
        // Skipped but not dropped; the scan goes on because room may still be made for a later
        // connection.
        if (m_sessions.size() >= m_options.maxConnections && !makeRoom(waiting.socket->peerAddress())) {
            ++i;
            continue;
        }
        // takeAt removes the entry, so i already points at the next one.
        startSession(m_waiting.takeAt(i).socket);
    }
    if (m_waiting.isEmpty())
        m_admitTimer.stop();
}

void RpcServer::sessionFinished(RpcSession *session)
{
    // A session that is no longer listed has been handled already, so the counts are not
    // decremented twice.
    if (!m_sessions.removeOne(session))
        return;
    if (--m_sessionsOf[session->peerAddress()] <= 0)
        m_sessionsOf.remove(session->peerAddress());
    release(session->peerAddress());
    ServerMetrics::instance().connectionClosed();
    // Deferred deletion, because this runs from the session's own finished signal.
    session->deleteLater();
    // Later, not here: a session also ends while room is being made for a waiting connection.
    if (!m_waiting.isEmpty())
        QMetaObject::invokeMethod(this, &RpcServer::admitWaiting, Qt::QueuedConnection);
}
