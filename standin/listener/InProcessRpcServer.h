#pragma once

#include "listener/RpcServerOptions.h"

#include <QString>

#include <functional>
#include <memory>

class CallbackHub;
class MethodRegistry;
class QThread;
class RpcServer;

// A listener running on a thread of its own, so the thread that creates it may make blocking calls
// to it: for tests and for embedding next to other services. Port 0 in the options picks a free
// port; port() reports it.
class InProcessRpcServer
{
public:
    InProcessRpcServer(const MethodRegistry &registry, const RpcServerOptions &options);
    ~InProcessRpcServer();
    InProcessRpcServer(const InProcessRpcServer &) = delete;
    InProcessRpcServer &operator=(const InProcessRpcServer &) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    const QString &error() const { return m_error; }
    // Runs the procedure on the server's thread with its callback hub, and waits for it.
    void withCallbacks(const std::function<void(CallbackHub &)> &procedure);

private:
    std::unique_ptr<QThread> m_thread;
    RpcServer *m_server = nullptr; // lives on m_thread, deleted there
    quint16 m_port = 0;
    QString m_error;
};
