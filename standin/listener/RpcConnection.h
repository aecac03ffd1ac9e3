#pragma once

#include <QtGlobal>

#include <atomic>

class RpcDispatcher;
struct RpcServerOptions;

// Serves one accepted socket on the calling worker thread: reads frames, answers each through the
// dispatcher, and drops the connection on a framing error, a stalled frame, idleness (sooner while
// other connections wait for a worker), a failed write or the server stopping.
class RpcConnection
{
public:
    // waiting counts the accepted connections that have no worker yet.
    RpcConnection(qintptr socketDescriptor, const RpcDispatcher &dispatcher, const RpcServerOptions &options,
                  const std::atomic_bool &stopping, const std::atomic_int &waiting);

    void run();

private:
    qintptr m_descriptor;
    const RpcDispatcher &m_dispatcher;
    const RpcServerOptions &m_options;
    const std::atomic_bool &m_stopping;
    const std::atomic_int &m_waiting;
};
