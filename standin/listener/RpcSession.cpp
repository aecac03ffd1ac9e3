#include "listener/RpcSession.h"

#include "listener/CallbackHub.h"
#include "listener/PendingBudget.h"
#include "listener/RpcLog.h"
#include "listener/RpcServerOptions.h"
#include "platform/rpc/ChannelMessage.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcMessage.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThreadPool>

#include <algorithm>

#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {
// How long the peer may read the last reply of a session that the server ends.
constexpr int kLingerMs = 500;
// Input discarded while lingering, at most.
constexpr qint64 kLingerDiscard = 8 * 1024 * 1024;
} // namespace

RpcSession::RpcSession(QTcpSocket *socket, const RpcDispatcher &dispatcher, const RpcServerOptions &options,
                       QThreadPool &workers, CallbackHub *hub, PendingBudget &pending, QObject *parent)
    : QObject(parent), m_socket(socket), m_dispatcher(dispatcher), m_options(options), m_workers(workers), m_hub(hub),
      m_pending(pending), m_buffer(options.maxFrameSize)
{
    m_socket->setParent(this);
    // Replies go out as they are ready, several per request batch: Nagle's algorithm would hold a
    // second one back until the client's delayed acknowledgement of the first.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_context.peer = m_socket->peerAddress();
    m_peer = u"%1:%2"_s.arg(m_context.peer.toString()).arg(m_socket->peerPort());
    m_frameTimer.setSingleShot(true);
    m_frameStartTimer.setSingleShot(true);
    m_idleTimer.setSingleShot(true);
    m_writeTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &RpcSession::frameTimedOut);
    connect(&m_frameStartTimer, &QTimer::timeout, this, &RpcSession::frameTimedOut);
    connect(&m_idleTimer, &QTimer::timeout, this, &RpcSession::idleTimedOut);
    connect(&m_writeTimer, &QTimer::timeout, this, [this] { drop("reply not delivered in time"); });
    connect(&m_pingTimer, &QTimer::timeout, this, &RpcSession::keepAlive);
    connect(m_socket, &QTcpSocket::readyRead, this, &RpcSession::readArrived);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &RpcSession::replyWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_buffer.pendingSize() > 0 && !m_closing)
            qCWarning(rpcLog).noquote() << m_peer << "disconnected in the middle of a frame";
        end();
    });
    m_idleSince.start();
    m_heardFrom.start();
    m_idleTimer.start(m_options.idleTimeout);
    qCDebug(rpcLog).noquote() << m_peer << "connected";
    // Bytes may have arrived before the session took the socket over.
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &RpcSession::readArrived, Qt::QueuedConnection);
}

RpcSession::~RpcSession() = default;

bool RpcSession::canGiveWay() const
{
    return !m_subscribed && !m_busy && !m_closing && !m_ended;
}

qint64 RpcSession::idleFor() const
{
    // A subscriber is quiet by nature; it never gives its place away.
    if (m_subscribed || m_busy || m_closing || m_buffer.pendingSize() > 0 || m_socket->bytesToWrite() > 0)
        return 0;
    return m_idleSince.elapsed();
}

void RpcSession::readArrived()
{
    const QByteArray bytes = m_socket->readAll();
    if (m_closing) {
        // Unread input left in the socket would make the kernel reset the connection and destroy
        // the last reply on its way: it is read and dropped until the linger ends.
        m_discarded += bytes.size();
        if (m_discarded > kLingerDiscard)
            end();
        return;
    }
    m_heardFrom.restart();
    const qint64 more = m_buffer.pendingSize() + bytes.size() - m_held;
    if (more > 0 && !m_pending.take(m_context.peer, more)) {
        const QString message =
            u"The server holds too many unfinished frames from this address now; try again shortly"_s;
        qCWarning(rpcLog).noquote() << m_peer << "unfinished frames would pass the pending-bytes limit; refused";
        closeAfterReply(RpcMessage::error(RpcErrorCode::FrameTooLarge, message).toFrame());
        return;
    }
    m_held += std::max<qint64>(more, 0);
    m_buffer.append(bytes);
    serveFrames();
}

void RpcSession::settlePending()
{
    const qint64 surplus = m_held - m_buffer.pendingSize();
    if (surplus > 0) {
        m_pending.give(m_context.peer, surplus);
        m_held -= surplus;
    }
}

void RpcSession::serveFrames()
{
    serveBufferedFrames();
    settlePending();
    flushReplies();
}

void RpcSession::serveBufferedFrames()
{
    while (!m_busy && !m_closing && !m_ended) {
        QByteArray item;
        const FrameBuffer::Status status = m_buffer.take(&item);
        if (status == FrameBuffer::Status::TooLarge) {
            const QString message = u"Frame of %1 bytes exceeds the limit of %2 bytes"_s.arg(m_buffer.declaredSize())
                                        .arg(m_options.maxFrameSize);
            qCWarning(rpcLog).noquote() << m_peer << message;
            closeAfterReply(RpcMessage::error(RpcErrorCode::FrameTooLarge, message).toFrame());
            return;
        }
        if (status == FrameBuffer::Status::Incomplete) {
            // A frame that has begun must be finished in time, and its length must follow its first
            // byte at once; silence between frames is idleness.
            if (m_buffer.pendingSize() > 0 && !m_frameTimer.isActive()) {
                m_frameTimer.start(m_options.frameTimeout);
                m_frameStartTimer.start(m_options.frameStartTimeout);
            }
            if (m_buffer.declaredSize() >= 0)
                m_frameStartTimer.stop();
            return;
        }
        m_frameTimer.stop();
        m_frameStartTimer.stop();
        RpcDispatcher::Accepted accepted = m_dispatcher.accept(item, m_context);
        if (auto *reply = std::get_if<RpcDispatcher::Reply>(&accepted)) {
            send(*reply);
            continue;
        }
        if (auto *greeting = std::get_if<RpcDispatcher::Greeting>(&accepted)) {
            m_context.token = greeting->token;
            send(greeting->reply);
            continue;
        }
        if (auto *channel = std::get_if<RpcDispatcher::Channel>(&accepted)) {
            channelMessage(channel->message);
            continue;
        }
        // Out to the kernel before the call's work: a client that got no greeting reply may send
        // its frames again, so the replies so far must not wait behind it.
        flushReplies();
        m_busy = true;
        m_idleTimer.stop();
        QPointer<RpcSession> self(this);
        const RpcDispatcher *dispatcher = &m_dispatcher;
        m_workers.start([self, dispatcher, context = m_context, call = std::get<RpcDispatcher::Call>(accepted)] {
            RpcDispatcher::Reply reply = dispatcher->execute(call, context);
            // The session may end meanwhile (the peer went away); the queued reply then goes with it.
            QMetaObject::invokeMethod(
                self.get(),
                [self, reply = std::move(reply)] {
                    if (!self)
                        return;
                    self->m_busy = false;
                    self->send(reply);
                    self->serveFrames();
                },
                Qt::QueuedConnection);
        });
    }
}

void RpcSession::send(const RpcDispatcher::Reply &reply)
{
    if (reply.closeAfter) {
        closeAfterReply(reply.frame);
        return;
    }
    // Collected until flushReplies(): the replies to one batch of frames leave in one write.
    m_socket->write(reply.frame);
    restartIdleTimer();
}

void RpcSession::flushReplies()
{
    if (m_ended)
        return;
    m_socket->flush();
    if (m_socket->bytesToWrite() > 0 && !m_writeTimer.isActive())
        m_writeTimer.start(m_options.frameTimeout);
}

void RpcSession::restartIdleTimer()
{
    m_idleSince.restart();
    if (!m_subscribed)
        m_idleTimer.start(m_options.idleTimeout);
}

void RpcSession::channelMessage(const ChannelMessage &message)
{
    switch (message.op) {
    case ChannelMessage::Op::Subscribe:
        if (!m_hub) {
            send({RpcMessage::error(RpcErrorCode::NotImplemented, u"This server has no callback channel"_s).toFrame()});
            return;
        }
        if (message.channel != CallbackHub::channelName) {
            send({RpcMessage::error(RpcErrorCode::BadArguments, u"Unknown channel \"%1\""_s.arg(message.channel))
                      .toFrame()});
            return;
        }
        m_hub->subscribe(this, message.machine, message.account,
                         message.token.isEmpty() ? m_context.token : message.token);
        m_subscribed = true;
        m_idleTimer.stop();
        m_pingTimer.start(m_options.keepAliveInterval);
        qCDebug(rpcLog).noquote() << m_peer << "subscribed to" << message.channel;
        send({ChannelMessage::subscribed(message.channel).toFrame()});
        return;
    case ChannelMessage::Op::Unsubscribe:
        if (m_subscribed) {
            m_subscribed = false;
            m_pingTimer.stop();
            m_owed.clear();
            m_hub->unsubscribe(this);
        }
        send({ChannelMessage::unsubscribed(message.channel).toFrame()});
        return;
    case ChannelMessage::Op::Notified:
        // Answers come in the order the notifications went out; one nobody asked for is ignored.
        if (!m_owed.isEmpty() && m_hub)
            m_hub->answered(this, m_owed.takeFirst(), message.json.trimmed() == "true");
        return;
    case ChannelMessage::Op::Ping:
        send({ChannelMessage::pong().toFrame()});
        return;
    default:
        return;
    }
}

void RpcSession::sendNotice(qint64 noticeId, const QByteArray &frame)
{
    m_owed.append(noticeId);
    if (m_closing || m_ended)
        return;
    m_socket->write(frame);
    if (m_socket->bytesToWrite() > 0 && !m_writeTimer.isActive())
        m_writeTimer.start(m_options.frameTimeout);
}

void RpcSession::keepAlive()
{
    // Three intervals without a word from the peer: it is gone without saying so.
    if (m_heardFrom.elapsed() > 3 * m_options.keepAliveInterval.count()) {
        drop("subscriber stopped answering; closing");
        return;
    }
    m_socket->write(ChannelMessage::ping().toFrame());
}

void RpcSession::replyWritten()
{
    if (m_socket->bytesToWrite() > 0)
        return;
    // Over TLS the reply is out only when its encrypted bytes are.
    if (const auto *secure = qobject_cast<QSslSocket *>(m_socket); secure && secure->encryptedBytesToWrite() > 0)
        return;
    m_writeTimer.stop();
    if (m_closing) {
        // Everything is out: no more from this side, and a moment for the peer to read it.
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
        QTimer::singleShot(kLingerMs, this, &RpcSession::end);
    }
}

void RpcSession::frameTimedOut()
{
    qCWarning(rpcLog).noquote() << m_peer << "frame not completed in time; dropping the connection";
    closeAfterReply(
        RpcMessage::error(RpcErrorCode::MalformedFrame, u"The frame was not completed in time"_s).toFrame());
}

void RpcSession::idleTimedOut()
{
    // A frame on its way is the frame deadline's business.
    if (m_subscribed || m_busy || m_closing || m_buffer.pendingSize() > 0)
        return;
    qCDebug(rpcLog).noquote() << m_peer << "idle; closing";
    end();
}

void RpcSession::closeAfterReply(const QByteArray &frame)
{
    m_closing = true;
    m_frameTimer.stop();
    m_frameStartTimer.stop();
    m_idleTimer.stop();
    m_socket->write(frame);
    m_writeTimer.start(m_options.frameTimeout);
    if (m_socket->bytesToWrite() == 0)
        replyWritten();
}

void RpcSession::drop(const char *why)
{
    if (why)
        qCInfo(rpcLog).noquote() << m_peer << why;
    end();
}

void RpcSession::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_pending.give(m_context.peer, m_held);
    m_held = 0;
    m_frameTimer.stop();
    m_frameStartTimer.stop();
    m_idleTimer.stop();
    m_writeTimer.stop();
    m_pingTimer.stop();
    if (m_subscribed && m_hub) {
        m_subscribed = false;
        m_hub->unsubscribe(this);
    }
    m_socket->abort();
    qCDebug(rpcLog).noquote() << m_peer << "closed";
    emit finished();
}
