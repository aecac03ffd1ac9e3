#pragma once

#include <QString>

#include <stdexcept>

// Error codes of the wire protocol's error reply.
namespace RpcErrorCode {
inline constexpr int Transport = 0; // raised locally: connect, time-out, broken connection, bad reply
// Raised locally: TLS was asked for and the server's certificate does not verify (or the trusted
// certificate file is unusable). Trying again changes nothing, so callers do not retry.
inline constexpr int Untrusted = -1;
inline constexpr int MalformedFrame = 1;
inline constexpr int UnknownCommand = 2;
inline constexpr int BadArguments = 3;
inline constexpr int FrameTooLarge = 4;
inline constexpr int MethodFailed = 5;
inline constexpr int NotImplemented = 6;
inline constexpr int VersionNotSupported = 7;
} // namespace RpcErrorCode

// A failed server call. what() and message() are the text callers show, which for an error reply is
// the server's own message.
class RpcError : public std::runtime_error
{
public:
    RpcError(int code, const QString &message) : std::runtime_error(message.toStdString()), m_code(code) {}

    int code() const { return m_code; }
    QString message() const { return QString::fromStdString(what()); }

private:
    int m_code;
};

// The server could not be reached: every attempt to connect failed, or the peer took the
// connection and dropped it before answering anything.
class RpcUnreachable : public RpcError
{
public:
    explicit RpcUnreachable(const QString &message) : RpcError(RpcErrorCode::Transport, message) {}
};

// Using an object in a state that does not allow the operation (a proxy without an open connection).
class InvalidOperationError : public std::logic_error
{
public:
    explicit InvalidOperationError(const QString &message) : std::logic_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
