#pragma once

#include "listener/MethodRegistry.h"
#include "listener/RpcDispatcher.h"
#include "platform/rpc/FrameBuffer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class CallbackHub;
class PendingBudget;
class QTcpSocket;
class QThreadPool;
struct RpcServerOptions;

// One accepted connection, served on the listener's event loop without a thread of its own: bytes
// are read as they arrive and cut into frames; greetings and preparations are answered at once, a
// method call runs on the worker pool and its reply is written when it comes back. Frames are
// answered one at a time and in order. A frame that does not complete in time, idleness, a framing
// error, an unwritable reply or the peer going away ends the session. A session that subscribes to
// the callback channel stays open without calls: it is pinged instead, and ends when the peer stops
// answering.
class RpcSession : public QObject
{
    Q_OBJECT

public:
    // hub may be null: the session then refuses subscriptions.
    // pending is what the server lets its sessions keep of unfinished frames.
    RpcSession(QTcpSocket *socket, const RpcDispatcher &dispatcher, const RpcServerOptions &options,
               QThreadPool &workers, CallbackHub *hub, PendingBudget &pending, QObject *parent);
    ~RpcSession() override;

    const QHostAddress &peerAddress() const { return m_context.peer; }
    // Between frames and with nothing to answer, for this long.
    qint64 idleFor() const;
    // Whether it may be closed to give its place to another client: not while a call of its own
    // runs, nor while it listens on the callback channel.
    bool canGiveWay() const;
    // Since its last reply (or its start).
    qint64 sinceLastReply() const { return m_idleSince.elapsed(); }
    // Closes at once, without a reply; a reason goes to the log.
    void drop(const char *why = nullptr);
    // Writes a notification's frame to the subscribed peer; its answer goes to the hub.
    void sendNotice(qint64 noticeId, const QByteArray &frame);

signals:
    // The session has ended and may be deleted.
    void finished();

private:
    void readArrived();
    // Serves the complete frames buffered so far, then writes out the replies they produced.
    void serveFrames();
    void serveBufferedFrames();
    void send(const RpcDispatcher::Reply &reply);
    void flushReplies();
    void channelMessage(const ChannelMessage &message);
    void keepAlive();
    void restartIdleTimer();
    void replyWritten();
    void frameTimedOut();
    // Keeps the share of the pending budget in step with the unfinished bytes buffered.
    void settlePending();
    void idleTimedOut();
    // Sends the last reply, then half-closes and lets the peer read it before the socket goes.
    void closeAfterReply(const QByteArray &frame);
    void end();

    QTcpSocket *m_socket;
    const RpcDispatcher &m_dispatcher;
    const RpcServerOptions &m_options;
    QThreadPool &m_workers;
    CallbackHub *m_hub;
    PendingBudget &m_pending;
    qint64 m_held = 0; // taken from m_pending
    CallContext m_context;
    QString m_peer;
    FrameBuffer m_buffer;
    QTimer m_frameTimer;
    QTimer m_frameStartTimer;
    QTimer m_idleTimer;
    QTimer m_writeTimer;
    QTimer m_pingTimer;
    QElapsedTimer m_idleSince;
    QElapsedTimer m_heardFrom;
    QList<qint64> m_owed; // notifications sent and not yet answered, oldest first
    bool m_subscribed = false;
    bool m_busy = false;    // a call runs on the pool
    bool m_closing = false; // the last reply is on its way; input is discarded
    bool m_ended = false;
    qint64 m_discarded = 0;
};
