/*
 * Serves one connection in a blocking loop on the calling thread. The loop answers every complete
 * frame in the FrameBuffer through the dispatcher, then reads more from the socket in short polls.
 * While no frame is under way the idle deadline applies; from the first byte of a frame until it
 * completes, the frame deadline applies. The shared stopping flag and waiting count are only read,
 * once per pass. Every exit after the descriptor is taken over goes through closeGracefully, so a
 * last error reply can still reach the peer.
 */
#include "listener/RpcConnection.h"

#include "listener/RpcDispatcher.h"
#include "listener/RpcLog.h"
#include "listener/RpcServerOptions.h"
#include "platform/rpc/FrameBuffer.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcMessage.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {

// Short waits so that a stopping server is noticed quickly.
constexpr int kPollMs = 100;

// Queues the whole frame, then waits in short slices until Qt has handed all of it to the kernel.
// Returns false if the deadline passes or the connection leaves the connected state first.
bool sendAll(QTcpSocket &socket, const QByteArray &frame, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || socket.state() != QAbstractSocket::ConnectedState)
            return false;
        socket.waitForBytesWritten(kPollMs);
    }
    return true;
}

// Closing a socket with unread input makes the kernel reset the connection, which can destroy the
// error reply on its way. Half-close first and discard input for a moment so the peer can read it.
void closeGracefully(QTcpSocket &socket)
{
    // Only a connected socket is half-closed and drained; any other goes straight to abort().
    if (socket.state() == QAbstractSocket::ConnectedState) {
        ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
        QDeadlineTimer linger(500);
        qint64 discarded = 0;
        // Draining stops after 500 ms or 8 MiB, whichever comes first, so a peer that keeps
        // sending cannot hold the thread here.
        while (!linger.hasExpired() && socket.state() == QAbstractSocket::ConnectedState &&
               discarded < 8 * 1024 * 1024) {
            if (socket.waitForReadyRead(kPollMs))
                discarded += socket.readAll().size();
        }
    }
    socket.abort();
}

} // namespace

RpcConnection::RpcConnection(qintptr socketDescriptor, const RpcDispatcher &dispatcher, const RpcServerOptions &options,
                             const std::atomic_bool &stopping, const std::atomic_int &waiting)
    : m_descriptor(socketDescriptor), m_dispatcher(dispatcher), m_options(options), m_stopping(stopping),
      m_waiting(waiting)
{
}

void RpcConnection::run()
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(m_descriptor)) {
        qCWarning(rpcLog).noquote() << "cannot take over an accepted connection:" << socket.errorString();
        return;
    }
    // Only the peer is set on this path; token and user stay empty.
    const CallContext context{socket.peerAddress()};
    const QString peer = u"%1:%2"_s.arg(context.peer.toString()).arg(socket.peerPort());
    qCDebug(rpcLog).noquote() << peer << "connected";

    FrameBuffer buffer(m_options.maxFrameSize);
    QDeadlineTimer idleDeadline(m_options.idleTimeout);
    QElapsedTimer idleFor;
    idleFor.start();
    // Armed only when the first bytes of a frame arrive (see below); Forever until then.
    QDeadlineTimer frameDeadline(QDeadlineTimer::Forever);
    bool frameStarted = false;

    while (!m_stopping.load()) {
        QByteArray item;
        // Complete frames are taken before more is read, so several frames that arrived in one
        // read are answered back to back without waiting on the socket.
        const FrameBuffer::Status status = buffer.take(&item);
        if (status == FrameBuffer::Status::Complete) {
            frameStarted = false;
            const RpcDispatcher::Reply reply = m_dispatcher.handle(item, context);
            if (!sendAll(socket, reply.frame, m_options.frameTimeout)) {
                qCWarning(rpcLog).noquote() << peer << "reply not delivered; dropping the connection";
                break;
            }
            if (reply.closeAfter)
                break;
            // A delivered reply resets both idle clocks. frameStarted is already false, so the
            // next frame arms a fresh frame deadline.
            idleDeadline.setRemainingTime(m_options.idleTimeout);
            idleFor.restart();
            continue;
        }
        if (status == FrameBuffer::Status::TooLarge) {
            const QString message = u"Frame of %1 bytes exceeds the limit of %2 bytes"_s.arg(buffer.declaredSize())
                                        .arg(m_options.maxFrameSize);
            qCWarning(rpcLog).noquote() << peer << message;
            // Sending is best effort: its result is ignored because the connection ends either
            // way.
            sendAll(socket, RpcMessage::error(RpcErrorCode::FrameTooLarge, message).toFrame(), m_options.frameTimeout);
            break;
        }
        // The frame deadline is set once, at the first pending byte, so later bytes do not extend
        // it. Example: with frameTimeout 10 s and the first byte at t=0, a frame that trickles in
        // steadily is still cut off at t=10 s.
        if (buffer.pendingSize() > 0 && !frameStarted) {
            frameStarted = true;
            frameDeadline.setRemainingTime(m_options.frameTimeout);
        }
        if ((frameStarted ? frameDeadline : idleDeadline).hasExpired()) {
            if (frameStarted) {
                qCWarning(rpcLog).noquote() << peer << "frame not completed in time; dropping the connection";
                sendAll(
                    socket,
                    RpcMessage::error(RpcErrorCode::MalformedFrame, u"The frame was not completed in time"_s).toFrame(),
                    m_options.frameTimeout);
            } else {
                qCDebug(rpcLog).noquote() << peer << "idle; closing";
            }
            break;
        }
        // Applies only between frames. Example: with idleWhileOthersWait 2 s and one connection
        // waiting, a connection idle for 2 s closes even though its idleTimeout is longer.
        if (!frameStarted && m_waiting.load() > 0 && idleFor.elapsed() >= m_options.idleWhileOthersWait.count()) {
            qCInfo(rpcLog).noquote() << peer << "idle while others wait for a worker; closing";
            break;
        }
        // The bytesAvailable check keeps data that arrived although the wait reported none. With
        // nothing to read, the loop goes back to recheck the stop flag and deadlines, unless the
        // peer has gone.
        if (!socket.waitForReadyRead(kPollMs) && socket.bytesAvailable() == 0) {
            if (socket.state() != QAbstractSocket::ConnectedState)
                break;
            continue;
        }
        buffer.append(socket.readAll());
    }
    // Warns only when the peer went away mid-frame, not when a timeout or a stop cut the frame.
    if (buffer.pendingSize() > 0 && socket.state() != QAbstractSocket::ConnectedState)
        qCWarning(rpcLog).noquote() << peer << "disconnected in the middle of a frame";
    closeGracefully(socket);
    qCDebug(rpcLog).noquote() << peer << "closed";
}
