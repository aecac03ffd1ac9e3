#pragma once

#include "listener/MethodRegistry.h"
#include "listener/RpcDispatcher.h"
#include "listener/RpcServerOptions.h"

#include <QTcpServer>
#include <QThreadPool>

#include <atomic>

// The server-method listener: accepts connections on the event loop's thread and serves each one on
// a worker of its own pool, so a slow client holds only its own worker.
class RpcServer : public QTcpServer
{
    Q_OBJECT

public:
    // The registry must outlive the server and must not change while it runs.
    RpcServer(const MethodRegistry &registry, const RpcServerOptions &options, QObject *parent = nullptr);
    ~RpcServer() override;

    // Starts listening; on failure *error says why.
    bool start(QString *error);
    // Stops accepting, ends every connection and waits for the workers.
    void stop();

    quint16 port() const { return serverPort(); }
    const RpcServerOptions &options() const { return m_options; }
    static QString serverName();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    RpcServerOptions m_options;
    RpcDispatcher m_dispatcher;
    QThreadPool m_pool;
    std::atomic_bool m_stopping{false};
    std::atomic_int m_waiting{0}; // accepted connections without a worker yet
};
