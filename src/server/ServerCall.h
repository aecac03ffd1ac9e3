#pragma once

#include "platform/rpc/RpcError.h"
#include "platform/rpc/ServerConnection.h"
#include "server/BaglantiKur.h"
#include "server/CallResult.h"
#include "server/TServerMethods1Client.h"

#include <chrono>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

// The ways every screen calls the server, so none repeats open / proxy / close, and the one
// place where what the proxy raises becomes a value. The work receives the proxy and returns what
// the caller needs, copied out of the proxy; session copies it needs are made by the caller before
// (Kopyala into a new record, moved into the lambda) and consumed by the call.
namespace ServerCall {

struct Options
{
    // Show "Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!" when the connection cannot be opened.
    bool rapor = true;
    // Pause between the connection attempts.
    std::chrono::milliseconds bekleme{500};
};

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

// The value a work returns, std::monostate for a work without one.
template <class Work>
using ValueOf = std::conditional_t<std::is_void_v<std::invoke_result_t<Work, TServerMethods1Client &>>, std::monostate,
                                   std::invoke_result_t<Work, TServerMethods1Client &>>;

// Turns the failure being handled into a result: the proxy's transport errors are connection
// failures, an error reply or an unusable answer is the server's.
CallFailure classify(const std::exception_ptr &error, QString *message);

// A call on the connection given, from the thread that owns it (the UI thread's own connection,
// or a background step's clone): open with retries, call, close.
template <class Work> CallResult<ValueOf<Work>> call(ServerConnection &connection, Work &&work, Options options = {})
{
    using Result = CallResult<ValueOf<Work>>;
    QString untrusted;
    if (!BaglantiKur(connection, options.rapor, options.bekleme, &untrusted)) {
        if (!untrusted.isEmpty())
            return Result::untrustedServer(untrusted, options.rapor);
        return Result::unreachableFailure(BaglantiKurulamadiMesaji(), options.rapor);
    }
    ClosingGuard guard(connection);
    try {
        TServerMethods1Client proxy(&connection);
        if constexpr (std::is_void_v<std::invoke_result_t<Work, TServerMethods1Client &>>) {
            std::forward<Work>(work)(proxy);
            return Result(std::monostate{});
        } else {
            return Result(std::forward<Work>(work)(proxy));
        }
    } catch (const RpcUnreachable &) {
        BaglantiKurulamadi(options.rapor);
        return Result::unreachableFailure(BaglantiKurulamadiMesaji(), options.rapor);
    } catch (...) {
        QString message;
        const CallFailure failure = classify(std::current_exception(), &message);
        return failure == CallFailure::Connection ? Result::connectionFailed(message) : Result::serverFailed(message);
    }
}

// A window's own call on the connection it was given, opened once without retries: open, call,
// close. A connection that does not open is a connection failure like any other.
template <class Work> CallResult<ValueOf<Work>> once(ServerConnection &connection, Work &&work)
{
    using Result = CallResult<ValueOf<Work>>;
    ClosingGuard guard(connection);
    try {
        connection.open();
        TServerMethods1Client proxy(&connection);
        if constexpr (std::is_void_v<std::invoke_result_t<Work, TServerMethods1Client &>>) {
            std::forward<Work>(work)(proxy);
            return Result(std::monostate{});
        } else {
            return Result(std::forward<Work>(work)(proxy));
        }
    } catch (...) {
        QString message;
        const CallFailure failure = classify(std::current_exception(), &message);
        return failure == CallFailure::Connection ? Result::connectionFailed(message) : Result::serverFailed(message);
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
