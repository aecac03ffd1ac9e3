#include "listener/RpcServer.h"

#include "listener/RpcConnection.h"
#include "listener/RpcLog.h"

#include <QCoreApplication>

#include <unistd.h>

using namespace Qt::StringLiterals;

RpcServer::RpcServer(const MethodRegistry &registry, const RpcServerOptions &options, QObject *parent)
    : QTcpServer(parent), m_options(options), m_dispatcher(registry, serverName())
{
    m_pool.setMaxThreadCount(options.maxConnections);
    // Workers block on sockets; let idle ones go instead of holding threads.
    m_pool.setExpiryTimeout(30000);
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
    m_pool.waitForDone();
}

void RpcServer::incomingConnection(qintptr socketDescriptor)
{
    if (m_stopping.load()) {
        ::close(int(socketDescriptor));
        return;
    }
    if (m_pool.activeThreadCount() >= m_pool.maxThreadCount())
        qCWarning(rpcLog) << "all" << m_pool.maxThreadCount() << "workers busy; a connection waits";
    ++m_waiting;
    m_pool.start([this, socketDescriptor] {
        --m_waiting;
        if (m_stopping.load()) {
            ::close(int(socketDescriptor));
            return;
        }
        RpcConnection(socketDescriptor, m_dispatcher, m_options, m_stopping, m_waiting).run();
    });
}
