#pragma once

#include <QString>

#include <utility>
#include <variant>

// Where a server call failed: the connection could not be opened, it broke during the call, the
// server's TLS certificate did not verify, or the server answered with a refusal or an unusable reply.
enum class CallFailure { None, Unreachable, Connection, Untrusted, Server };

// How a server call ended, whatever it returned.
class CallStatus
{
public:
    bool ok() const { return m_failure == CallFailure::None; }
    CallFailure failure() const { return m_failure; }
    // The connection could not be opened or broke during the call.
    bool connectionFailure() const
    {
        return m_failure == CallFailure::Unreachable || m_failure == CallFailure::Connection;
    }
    // The connection could not be opened: the call never reached the server.
    bool unreachable() const { return m_failure == CallFailure::Unreachable; }
    bool serverFailure() const { return m_failure == CallFailure::Server; }
    // The server's certificate did not verify; the message says so in Turkish.
    bool untrusted() const { return m_failure == CallFailure::Untrusted; }
    // The failure's own text; empty on success.
    const QString &message() const { return m_message; }
    // The failure has already been shown to the user (the connection message of BaglantiKur, or the
    // general error report of a step that never returned).
    bool reported() const { return m_reported; }

protected:
    CallStatus() = default;
    CallStatus(CallFailure failure, QString message, bool reported)
        : m_failure(failure), m_message(std::move(message)), m_reported(reported)
    {
    }

private:
    CallFailure m_failure = CallFailure::None;
    QString m_message;
    bool m_reported = false;
};

// What a server call came to: its value, or the failure's own text and where it happened. Screens
// show a connection failure with the connection message and a server failure with its own text.
template <class T = std::monostate> class CallResult : public CallStatus
{
public:
    // A result that never came: its step failed before it could return one, and the general error
    // report tells about that failure.
    CallResult() : CallStatus(CallFailure::Server, QString(), true) {}
    CallResult(T value) : m_value(std::move(value)) {}

    static CallResult unreachableFailure(QString message, bool reported)
    {
        return CallResult(CallFailure::Unreachable, std::move(message), reported);
    }
    static CallResult untrustedServer(QString message, bool reported)
    {
        return CallResult(CallFailure::Untrusted, std::move(message), reported);
    }
    static CallResult connectionFailed(QString message)
    {
        return CallResult(CallFailure::Connection, std::move(message), false);
    }
    static CallResult serverFailed(QString message)
    {
        return CallResult(CallFailure::Server, std::move(message), false);
    }

    // The value; default-built after a failure.
    const T &value() const { return m_value; }
    T &value() { return m_value; }
    T take() { return std::move(m_value); }

private:
    CallResult(CallFailure failure, QString message, bool reported)
        : CallStatus(failure, std::move(message), reported), m_value()
    {
    }

    T m_value;
};
