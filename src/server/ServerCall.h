#pragma once

#include "platform/rpc/ServerConnection.h"
#include "server/BaglantiKur.h"
#include "server/TServerMethods1Client.h"

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

// The three ways every screen calls the server, so none repeats open / proxy / close. The work
// receives the proxy; session copies it needs are made by the caller before (Kopyala into a new
// record, moved into the lambda) and consumed by the call.
namespace ServerCall {

// Closes the connection when the call ends, however it ends.
class ClosingGuard
{
public:
    explicit ClosingGuard(ServerConnection &connection) : m_connection(connection) {}
    ~ClosingGuard() { m_connection.close(); }
    ClosingGuard(const ClosingGuard &) = delete;
    ClosingGuard &operator=(const ClosingGuard &) = delete;

private:
    ServerConnection &m_connection;
};

// Pattern A (and C with a given connection), on the UI thread: open with retries, call, close.
// False when the connection could not be opened (already reported when rapor is true); errors of
// the call itself propagate to the caller. bekleme is the pause between attempts.
template <class Work>
bool onConnection(ServerConnection &connection, Work &&work, bool rapor = true,
                  std::chrono::milliseconds bekleme = std::chrono::milliseconds(500))
{
    if (!BaglantiKur(connection, rapor, bekleme))
        return false;
    ClosingGuard guard(connection);
    TServerMethods1Client proxy(&connection);
    std::forward<Work>(work)(proxy);
    return true;
}

// Pattern B, inside a background step: clone, open with retries, call, close and free the clone.
// Never raises: false is the step's error flag (unreachable server or a failed call).
template <class Work>
bool onClone(const ServerConnection &connection, Work &&work, bool rapor = false,
             std::chrono::milliseconds bekleme = std::chrono::milliseconds(500))
{
    try {
        std::unique_ptr<ServerConnection> clone = connection.clone();
        return onConnection(*clone, std::forward<Work>(work), rapor, bekleme);
    } catch (const std::exception &) {
        return false;
    }
}

// A fresh copy of the session record for one call.
inline std::unique_ptr<TSonucBilgisi> kopya(const TSonucBilgisi &oturum)
{
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(oturum);
    return copy;
}

} // namespace ServerCall
