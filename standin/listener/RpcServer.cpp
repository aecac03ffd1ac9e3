#include "listener/RpcServer.h"

#include "listener/RpcLog.h"
#include "listener/RpcSession.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <unistd.h>

using namespace Qt::StringLiterals;

RpcServer::RpcServer(const MethodRegistry &registry, const RpcServerOptions &options, QObject *parent)
    : QTcpServer(parent), m_options(options), m_dispatcher(registry, serverName()), m_admitTimer(this),
      m_callbacks(this)
{
    m_workers.setMaxThreadCount(options.workers);
    // Each worker keeps a database connection; idle ones let theirs go after a while.
    m_workers.setExpiryTimeout(30000);
    m_admitTimer.setInterval(50);
    connect(&m_admitTimer, &QTimer::timeout, this, &RpcServer::admitWaiting);
}

RpcServer::~RpcServer()
{
    stop();
}

QString RpcServer::serverName()
{
    return u"orvane-server %1"_s.arg(
        QCoreApplication::applicationVersion().isEmpty() ? u"1.0"_s : QCoreApplication::applicationVersion());
}

bool RpcServer::start(QString *error)
{
    m_stopping = false;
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
    if (isListening())
        close();
    m_stopping = true;
    m_admitTimer.stop();
    for (const Waiting &waiting : std::as_const(m_waiting)) {
        waiting.socket->abort();
        delete waiting.socket;
    }
    m_waiting.clear();
    const QList<RpcSession *> sessions = m_sessions;
    for (RpcSession *session : sessions)
        session->drop();
    m_workers.waitForDone();
}

bool RpcServer::makeRoom()
{
    RpcSession *longest = nullptr;
    qint64 longestIdle = m_options.idleWhileOthersWait.count();
    for (RpcSession *session : std::as_const(m_sessions)) {
        const qint64 idle = session->idleFor();
        if (idle >= longestIdle) {
            longest = session;
            longestIdle = idle;
        }
    }
    if (!longest)
        return false;
    longest->drop("idle while another connection needs its place; closing");
    return true;
}

void RpcServer::incomingConnection(qintptr socketDescriptor)
{
    if (m_stopping) {
        ::close(int(socketDescriptor));
        return;
    }
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        qCWarning(rpcLog).noquote() << "cannot take over an accepted connection:" << socket->errorString();
        delete socket;
        return;
    }
    const QHostAddress peer = socket->peerAddress();
    if (m_perAddress.value(peer) >= m_options.maxPerAddress) {
        qCWarning(rpcLog).noquote() << peer.toString() << "has" << m_options.maxPerAddress
                                    << "connections open already; refused";
        socket->abort();
        delete socket;
        return;
    }
    ++m_perAddress[peer];
    if (m_sessions.size() >= m_options.maxConnections && !makeRoom()) {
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

void RpcServer::startSession(QTcpSocket *socket)
{
    auto *session = new RpcSession(socket, m_dispatcher, m_options, m_workers, &m_callbacks, this);
    m_sessions.append(session);
    connect(session, &RpcSession::finished, this, [this, session] { sessionFinished(session); });
}

void RpcServer::admitWaiting()
{
    while (!m_waiting.isEmpty()) {
        Waiting &first = m_waiting.first();
        if (first.since.elapsed() > m_options.frameTimeout.count() ||
            first.socket->state() != QAbstractSocket::ConnectedState) {
            qCWarning(rpcLog).noquote() << first.socket->peerAddress().toString()
                                        << "waited too long for a connection place; refused";
            const QHostAddress peer = first.socket->peerAddress();
            if (--m_perAddress[peer] <= 0)
                m_perAddress.remove(peer);
            first.socket->abort();
            delete first.socket;
            m_waiting.removeFirst();
            continue;
        }
        if (m_sessions.size() >= m_options.maxConnections && !makeRoom())
            break;
        startSession(m_waiting.takeFirst().socket);
    }
    if (m_waiting.isEmpty())
        m_admitTimer.stop();
}

void RpcServer::sessionFinished(RpcSession *session)
{
    if (!m_sessions.removeOne(session))
        return;
    const QHostAddress peer = session->peerAddress();
    if (--m_perAddress[peer] <= 0)
        m_perAddress.remove(peer);
    session->deleteLater();
    // Later, not here: a session also ends while room is being made for a waiting connection.
    if (!m_waiting.isEmpty())
        QMetaObject::invokeMethod(this, &RpcServer::admitWaiting, Qt::QueuedConnection);
}
