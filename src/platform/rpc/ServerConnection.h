#pragma once

#include "platform/rpc/RpcMessage.h"

#include <QMap>
#include <QString>

#include <chrono>
#include <memory>

class QTcpSocket;

// The connection to the application server: named text settings, cloning, open and close over TCP,
// and the blocking exchange of one request for one reply. Used by one thread at a time; the socket
// belongs to the thread that opened it, so open, calls and close happen on that thread.
class ServerConnection
{
public:
    // Setting names.
    static QString hostNameKey() { return QStringLiteral("HostName"); }
    static QString portKey() { return QStringLiteral("Port"); }
    // "1": TLS, checking the server's certificate; anything else: plain TCP.
    static QString tlsKey() { return QStringLiteral("Tls"); }
    // PEM file of the certificates trusted instead of the system's; empty: the system's.
    static QString tlsCaFileKey() { return QStringLiteral("TlsCaFile"); }
    // The session token of a signed-in client, sent in the greeting of every connection (clones
    // included) so that the server knows whose calls they are; empty: not signed in.
    static QString sessionTokenKey() { return QStringLiteral("SessionToken"); }

    ServerConnection();
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    QString param(const QString &name) const { return m_params.value(name); }
    void setParam(const QString &name, const QString &value) { m_params.insert(name, value); }
    const QMap<QString, QString> &params() const { return m_params; }

    // Same settings and limits, closed; the caller owns it.
    std::unique_ptr<ServerConnection> clone() const;

    // Connects (with TLS when the settings say so). Opening an open connection does nothing. Raises
    // RpcError when the server cannot be reached within the connect time-out, or with the code
    // Untrusted and a Turkish text when its certificate does not verify. The greeting rides on the
    // first exchange.
    void open();
    // A peer that accepts the connection and drops it before answering the greeting (a balancer
    // without a live server behind it) has not been reached, just as a refused connect: the first
    // exchange then connects again and sends the same bytes, up to attempts times in all, pausing
    // after each failure, and raises RpcUnreachable when none gets an answer. Nothing of what was
    // sent can have been served, since the server answers the greeting before it reads on.
    void setFirstExchangeAttempts(int attempts, std::chrono::milliseconds pause);
    void close();
    bool isOpen() const;

    // Sends one request and waits for its reply. An error reply is raised as RpcError carrying the
    // server's code and text; a time-out or broken connection closes the connection and raises too.
    RpcMessage exchange(const RpcMessage &request);
    // Sends the requests in one write and reads their replies, one each, in order: a call without a
    // round trip per request. Error replies come back as replies; a broken connection, a framing
    // error the server closes on, an unreadable reply, or (on the first exchange) a peer that does
    // not greet back as a server of our protocol version is raised as above.
    QList<RpcMessage> exchangeAll(const QList<RpcMessage> &requests);

    void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
    void setReplyTimeout(std::chrono::milliseconds timeout) { m_replyTimeout = timeout; }

private:
    struct NotAnswered
    {
        QString reason;
    };
    // One write of the frames and the reading of their replies; NotAnswered when the connection is
    // not yet greeted and broke before a byte came back.
    QList<RpcMessage> exchangeFrames(const QByteArray &frames, qsizetype replies);
    void checkGreeting(const RpcMessage &reply);
    [[noreturn]] void failAndClose(const QString &message);

    QMap<QString, QString> m_params;
    std::chrono::milliseconds m_connectTimeout{3000};
    std::chrono::milliseconds m_replyTimeout{120000};
    qint64 m_maxFrameSize;
    std::unique_ptr<QTcpSocket> m_socket;
    bool m_greeted = false;
    QString m_greetedToken; // the token the greeting of this connection carried
    int m_firstExchangeAttempts = 1;
    std::chrono::milliseconds m_attemptPause{0};
};
