/*
 * Opens a TCP connection to the application server, with TLS when the Tls setting is exactly "1",
 * and trades framed RpcMessages over it with blocking waits. exchangeAll joins the requests into
 * one byte block and puts a hello frame in front while the connection is ungreeted or its session
 * token has changed. exchangeFrames writes that block and reads until it has one reply per
 * request. On an ungreeted connection the first reply must be a Hello of the same protocol
 * version, and m_greeted and m_greetedToken record that it came. Failures close the socket before
 * raising. exchangeAll retries only a fresh connection that broke before any answer.
 */
#include "platform/rpc/ServerConnection.h"

#include "platform/net/TlsSetup.h"
#include "platform/rpc/FrameBuffer.h"
#include "platform/rpc/RpcError.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

using namespace Qt::StringLiterals;

// The defaults stand until setParam changes them, and the frame limit starts at the FrameBuffer
// default.
ServerConnection::ServerConnection() : m_maxFrameSize(FrameBuffer::DefaultMaxFrameSize)
{
    m_params.insert(hostNameKey(), u"localhost"_s);
    m_params.insert(portKey(), u"9090"_s);
}

ServerConnection::~ServerConnection() = default;

// The clone gets no socket, so it is closed and ungreeted; its first exchange sends its own hello.
// The attempts count and pause keep their member defaults (one attempt, no pause).
std::unique_ptr<ServerConnection> ServerConnection::clone() const
{
    auto copy = std::make_unique<ServerConnection>();
    copy->m_params = m_params;
    copy->m_connectTimeout = m_connectTimeout;
    copy->m_replyTimeout = m_replyTimeout;
    copy->m_maxFrameSize = m_maxFrameSize;
    return copy;
}

void ServerConnection::open()
{
    if (isOpen())
        return;
    // toUInt fails on non-digits, and 0 and values above 65535 are refused, so the quint16 cast
    // below cannot wrap: "70000" raises Transport.
    bool portOk = false;
    const uint port = param(portKey()).toUInt(&portOk);
    if (!portOk || port == 0 || port > 65535)
        throw RpcError(RpcErrorCode::Transport, u"Invalid server port \"%1\""_s.arg(param(portKey())));
    const QString host = param(hostNameKey());
    const TlsClientSettings tls{param(tlsKey()) == u"1"_s, param(tlsCaFileKey())};
    TlsSetup::Connection connection = TlsSetup::connectTo(host, quint16(port), tls, m_connectTimeout);
    // Certificate and CA-file problems are raised as Untrusted and the rest as Transport, so
    // callers can tell a refused certificate from a server that cannot be reached.
    switch (connection.failure) {
    case TlsSetup::Failure::None:
        break;
    case TlsSetup::Failure::Untrusted:
        throw RpcError(
            RpcErrorCode::Untrusted,
            u"Sunucunun güvenlik sertifikası doğrulanamadı, bağlantı kurulmadı !\r\n(%1)"_s.arg(connection.reason));
    case TlsSetup::Failure::Setup:
        throw RpcError(RpcErrorCode::Untrusted,
                       u"Güvenilen sertifika dosyası okunamadı, bağlantı kurulmadı !\r\n(%1)"_s.arg(connection.reason));
    case TlsSetup::Failure::Unreachable:
        throw RpcError(RpcErrorCode::Transport,
                       u"Cannot connect to %1:%2: %3"_s.arg(host).arg(port).arg(connection.reason));
    case TlsSetup::Failure::Handshake:
        throw RpcError(RpcErrorCode::Transport,
                       u"No TLS session with %1:%2: %3"_s.arg(host).arg(port).arg(connection.reason));
    }
    std::unique_ptr<QTcpSocket> socket = std::move(connection.socket);
    // The low-delay option turns off Nagle's algorithm, so small request frames leave at once
    // instead of waiting to be coalesced.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket = std::move(socket);
    // A new socket has answered no greeting yet, so the next exchangeAll puts a hello in front of
    // its requests.
    m_greeted = false;
}

void ServerConnection::close()
{
    if (!m_socket)
        return;
    m_socket->abort();
    m_socket.reset();
}

bool ServerConnection::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void ServerConnection::checkGreeting(const RpcMessage &reply)
{
    // An Error reply means the peer answered but refused the greeting; it is raised with the
    // server's own code and text.
    if (reply.op == RpcMessage::Op::Error) {
        close();
        throw RpcError(reply.code, reply.message);
    }
    // Any other reply, or a Hello of another version, means the peer is not a server of this
    // protocol.
    if (reply.op != RpcMessage::Op::Hello || reply.version != RpcMessage::ProtocolVersion)
        failAndClose(
            u"%1:%2 does not answer as a server of protocol version %3"_s.arg(param(hostNameKey()), param(portKey()))
                .arg(RpcMessage::ProtocolVersion));
}

void ServerConnection::failAndClose(const QString &message)
{
    close();
    throw RpcError(RpcErrorCode::Transport, message);
}

RpcMessage ServerConnection::exchange(const RpcMessage &request)
{
    // exchangeAll reads until it has exactly one reply per request, so constFirst always exists
    // here.
    RpcMessage reply = exchangeAll({request}).constFirst();
    if (reply.op == RpcMessage::Op::Error)
        throw RpcError(reply.code, reply.message);
    return reply;
}

void ServerConnection::setFirstExchangeAttempts(int attempts, std::chrono::milliseconds pause)
{
    // Zero or negative attempts become 1, so exchangeAll always tries at least once.
    m_firstExchangeAttempts = qMax(1, attempts);
    m_attemptPause = pause;
}

QList<RpcMessage> ServerConnection::exchangeAll(const QList<RpcMessage> &requests)
{
    if (!isOpen())
        throw RpcError(RpcErrorCode::Transport, u"The connection is not open"_s);

    // Something that accepts connections is not necessarily our server: the greeting proves it. It
    // goes in the same write as the first requests, so it costs no round trip of its own.
    // A sign-in on an open connection: the server hears the new token in a greeting before the
    // next call, so the call is the signed-in user's.
    const QString token = param(sessionTokenKey());
    // A token change since the greeting forces a new hello, so the server hears the new token
    // before these requests.
    if (m_greeted && token != m_greetedToken)
        m_greeted = false;
    QByteArray frames = m_greeted ? QByteArray() : RpcMessage::hello({}, token).toFrame();
    for (const RpcMessage &request : requests)
        frames += request.toFrame();
    QString reason;
    // With 3 attempts: attempt 1 fails, pause, reopen; attempt 2 fails, pause, reopen; attempt 3
    // fails and raises RpcUnreachable. Failed opens only update the reason and skip the exchange.
    // RpcErrors from exchangeFrames are never retried.
    for (int attempt = 1;; ++attempt) {
        if (isOpen()) {
            try {
                return exchangeFrames(frames, requests.size());
            } catch (const NotAnswered &failure) {
                close();
                reason = failure.reason;
            }
        }
        if (attempt >= m_firstExchangeAttempts)
            throw RpcUnreachable(reason);
        QThread::msleep(static_cast<unsigned long>(m_attemptPause.count()));
        try {
            open();
        } catch (const RpcError &refused) {
            reason = refused.message();
        }
    }
}

QList<RpcMessage> ServerConnection::exchangeFrames(const QByteArray &frames, qsizetype count)
{
    // This is read before the loop because checkGreeting flips m_greeted partway through the
    // replies.
    const bool fresh = !m_greeted;
    bool answered = false;
    // A single deadline covers the write and every read, so the whole batch is bounded by the
    // reply time-out.
    QDeadlineTimer deadline(m_replyTimeout);
    m_socket->write(frames);
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(int(deadline.remainingTime()))) {
            const QString reason = u"Sending to the server failed: %1"_s.arg(m_socket->errorString());
            // A failed write on an ungreeted connection before the deadline is reported for a
            // retry; a time-out is final.
            if (fresh && !deadline.hasExpired())
                throw NotAnswered{reason};
            failAndClose(reason);
        }
    }

    FrameBuffer buffer(m_maxFrameSize);
    QList<RpcMessage> replies;
    while (replies.size() < count) {
        QByteArray item;
        const auto status = buffer.take(&item);
        if (status == FrameBuffer::Status::TooLarge)
            failAndClose(u"The server's reply of %1 bytes exceeds the limit of %2 bytes"_s.arg(buffer.declaredSize())
                             .arg(m_maxFrameSize));
        if (status == FrameBuffer::Status::Incomplete) {
            // The wait happens only when the socket has nothing buffered.
            if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(int(deadline.remainingTime()))) {
                if (deadline.hasExpired())
                    failAndClose(u"The server did not answer in time"_s);
                const QString reason = u"The connection to the server was lost: %1"_s.arg(m_socket->errorString());
                // Once any bytes have arrived the server may have served requests, so a resend
                // would be unsafe and the loss is final.
                if (fresh && !answered)
                    throw NotAnswered{reason};
                failAndClose(reason);
            }
            buffer.append(m_socket->readAll());
            answered = true;
            continue;
        }
        RpcProblem problem;
        std::optional<RpcMessage> reply = RpcMessage::fromCbor(item, &problem);
        if (!reply)
            failAndClose(u"Unreadable reply from the server: %1"_s.arg(problem.message));
        // The server closes after framing errors: no further reply comes, and a later call must not
        // reuse a dead socket.
        if (reply->op == RpcMessage::Op::Error &&
            (reply->code == RpcErrorCode::MalformedFrame || reply->code == RpcErrorCode::FrameTooLarge)) {
            close();
            throw RpcError(reply->code, reply->message);
        }
        // The greeting reply is consumed here and not counted against count.
        if (!m_greeted) {
            checkGreeting(*reply);
            m_greeted = true;
            // No setting can change between building the hello and this line, so this is the token
            // the hello carried.
            m_greetedToken = param(sessionTokenKey());
            continue;
        }
        replies.append(std::move(*reply));
    }
    // Bytes left after the last expected reply mean the stream is out of step with the requests.
    if (buffer.pendingSize() > 0)
        failAndClose(u"The server sent more replies than requests"_s);
    return replies;
}
