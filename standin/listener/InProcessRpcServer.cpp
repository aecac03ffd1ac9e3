/*
 * Owns a thread on which an RpcServer is started and later deleted, and makes every call into it
 * as a blocking queued call, so the calling thread waits for each result.
 */
#include "listener/InProcessRpcServer.h"

#include "listener/RpcServer.h"

#include <QMetaObject>
#include <QThread>

InProcessRpcServer::InProcessRpcServer(const MethodRegistry &registry, const RpcServerOptions &options)
    : m_thread(std::make_unique<QThread>())
{
    m_thread->start();
    auto server = std::make_unique<RpcServer>(registry, options);
    server->moveToThread(m_thread.get());
    m_server = server.release();
    // The constructor returns only after start has run; on failure m_port stays 0 and m_error
    // holds the reason.
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            if (m_server->start(&m_error))
                m_port = m_server->port();
        },
        Qt::BlockingQueuedConnection);
}

void InProcessRpcServer::withCallbacks(const std::function<void(CallbackHub &)> &procedure)
{
    QMetaObject::invokeMethod(
        m_server, [this, &procedure] { procedure(m_server->callbacks()); }, Qt::BlockingQueuedConnection);
}

InProcessRpcServer::~InProcessRpcServer()
{
    // The server and its sockets belong to the thread; end them there.
    QMetaObject::invokeMethod(
        m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    // Quit only after the server is deleted, because that deletion runs on the thread's own event
    // loop.
    m_thread->quit();
    m_thread->wait();
}
