#pragma once

#include "platform/rpc/CallbackChannel.h"
#include "platform/rpc/FrameBuffer.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QTimer>

class QTcpSocket;
struct ChannelMessage;

// The channel's connection, on the channel's thread: connects, subscribes, answers notifications
// and pings, and reconnects after a drop. Only CallbackChannel talks to it, by queued calls.
class CallbackChannelWorker : public QObject
{
    Q_OBJECT

public:
    CallbackChannelWorker(CallbackChannel::Settings settings, std::shared_ptr<CallbackChannel::State> state);
    ~CallbackChannelWorker() override;

    void setHost(const QString &host, quint16 port);
    void setAccount(int account);
    void add(const QString &name, const CallbackChannel::Callback &callback);
    // When no callback is left, unsubscribes and stays disconnected.
    void remove(const QString &name);

private:
    void connectNow();
    void connected();
    void subscribe();
    void readArrived();
    void handle(const ChannelMessage &message);
    void lost();
    void keepAlive();
    void write(const ChannelMessage &message);
    void withdraw();

    CallbackChannel::Settings m_settings;
    std::shared_ptr<CallbackChannel::State> m_state;
    QMap<QString, CallbackChannel::Callback> m_callbacks;
    QTcpSocket *m_socket = nullptr;
    FrameBuffer m_buffer;
    QTimer m_retryTimer;
    QTimer m_pingTimer;
    QTimer m_connectTimer;
    QElapsedTimer m_heardFrom;
    std::chrono::milliseconds m_nextRetry;
    // The account of the last subscription sent on this connection; -1 before the first.
    int m_subscribedAccount = -1;
};
