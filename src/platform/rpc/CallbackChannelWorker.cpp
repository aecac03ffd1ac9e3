#include "platform/rpc/CallbackChannelWorker.h"

#include "platform/rpc/ChannelMessage.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>

namespace {
// How long a withdrawal waits for its message to go out and the server to confirm it.
constexpr int withdrawWaitMs = 500;
} // namespace

CallbackChannelWorker::CallbackChannelWorker(CallbackChannel::Settings settings,
                                             std::shared_ptr<CallbackChannel::State> state)
    : m_settings(std::move(settings)), m_state(std::move(state)), m_buffer(m_settings.maxFrameSize), m_retryTimer(this),
      m_pingTimer(this), m_connectTimer(this), m_nextRetry(m_settings.firstRetry)
{
    m_retryTimer.setSingleShot(true);
    m_connectTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &CallbackChannelWorker::connectNow);
    connect(&m_connectTimer, &QTimer::timeout, this, &CallbackChannelWorker::lost);
    connect(&m_pingTimer, &QTimer::timeout, this, &CallbackChannelWorker::keepAlive);
}

CallbackChannelWorker::~CallbackChannelWorker()
{
    withdraw();
}

void CallbackChannelWorker::setHost(const QString &host, quint16 port)
{
    m_settings.host = host;
    m_settings.port = port;
}

void CallbackChannelWorker::setAccount(int account)
{
    m_settings.account = account;
    // A subscription held is made again for the account; one still on its way, once it is confirmed.
    if (m_state->subscribed && m_subscribedAccount != account)
        subscribe();
}

void CallbackChannelWorker::add(const QString &name, const CallbackChannel::Callback &callback)
{
    m_callbacks.insert(name, callback);
    if (!m_socket && !m_retryTimer.isActive())
        connectNow();
}

void CallbackChannelWorker::remove(const QString &name)
{
    m_callbacks.remove(name);
    if (m_callbacks.isEmpty())
        withdraw();
}

void CallbackChannelWorker::connectNow()
{
    if (m_callbacks.isEmpty())
        return;
    if (m_settings.tls.enabled) {
        QString error;
        const std::optional<QSslConfiguration> configuration = TlsSetup::clientConfiguration(m_settings.tls, &error);
        if (!configuration) {
            // A CA file that cannot be read now may be put right; try again later like a drop.
            lost();
            return;
        }
        auto *socket = new QSslSocket(this);
        socket->setSslConfiguration(*configuration);
        m_socket = socket;
        // The channel starts once the certificate is checked; a failed check drops the connection.
        connect(socket, &QSslSocket::encrypted, this, &CallbackChannelWorker::connected);
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &CallbackChannelWorker::connected);
    }
    connect(m_socket, &QTcpSocket::readyRead, this, &CallbackChannelWorker::readArrived);
    connect(m_socket, &QTcpSocket::disconnected, this, &CallbackChannelWorker::lost);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &CallbackChannelWorker::lost);
    m_connectTimer.start(m_settings.connectTimeout);
    if (auto *socket = qobject_cast<QSslSocket *>(m_socket))
        socket->connectToHostEncrypted(m_settings.host, m_settings.port);
    else
        m_socket->connectToHost(m_settings.host, m_settings.port);
}

void CallbackChannelWorker::connected()
{
    m_connectTimer.stop();
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_heardFrom.start();
    m_pingTimer.start(m_settings.keepAlive);
    subscribe();
}

void CallbackChannelWorker::subscribe()
{
    m_subscribedAccount = m_settings.account;
    write(ChannelMessage::subscribe(m_settings.channelName, m_settings.managerId, m_settings.machine,
                                    m_settings.account, m_settings.token));
}

void CallbackChannelWorker::readArrived()
{
    if (!m_socket)
        return;
    m_heardFrom.restart();
    m_buffer.append(m_socket->readAll());
    for (;;) {
        QByteArray item;
        const FrameBuffer::Status status = m_buffer.take(&item);
        if (status == FrameBuffer::Status::Incomplete)
            return;
        // Anything but a channel message (the server's error reply, a frame that cannot be read) ends
        // this connection: the subscription is made again on a new one.
        RpcProblem problem;
        const std::optional<ChannelMessage> message =
            status == FrameBuffer::Status::Complete && ChannelMessage::isChannelItem(item)
                ? ChannelMessage::fromCbor(item, &problem)
                : std::nullopt;
        if (!message) {
            lost();
            return;
        }
        handle(*message);
        if (!m_socket)
            return;
    }
}

void CallbackChannelWorker::handle(const ChannelMessage &message)
{
    switch (message.op) {
    case ChannelMessage::Op::Subscribed:
        m_state->subscribed = true;
        ++m_state->subscriptions;
        m_nextRetry = m_settings.firstRetry;
        if (m_subscribedAccount != m_settings.account)
            subscribe();
        return;
    case ChannelMessage::Op::Notify: {
        QByteArray answer = "null";
        // A copy: a callback may be withdrawn while this one runs.
        const QMap<QString, CallbackChannel::Callback> callbacks = m_callbacks;
        for (const CallbackChannel::Callback &callback : callbacks) {
            const QByteArray returned = callback(message.json);
            answer = ChannelMessage::isJsonValue(returned) ? returned : QByteArray("null");
        }
        write(ChannelMessage::notified(answer));
        ++m_state->answered;
        return;
    }
    case ChannelMessage::Op::Ping:
        write(ChannelMessage::pong());
        return;
    default:
        return;
    }
}

void CallbackChannelWorker::lost()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_state->subscribed = false;
    m_connectTimer.stop();
    m_pingTimer.stop();
    m_buffer = FrameBuffer(m_settings.maxFrameSize);
    if (m_callbacks.isEmpty() || m_retryTimer.isActive())
        return;
    m_retryTimer.start(m_nextRetry);
    m_nextRetry = std::min(m_nextRetry * 2, m_settings.longestRetry);
    ++m_state->retries;
}

void CallbackChannelWorker::keepAlive()
{
    // Three intervals without a word from the server: the connection is dead without saying so.
    if (m_heardFrom.elapsed() > 3 * m_settings.keepAlive.count()) {
        lost();
        return;
    }
    write(ChannelMessage::ping());
}

void CallbackChannelWorker::write(const ChannelMessage &message)
{
    if (m_socket)
        m_socket->write(message.toFrame());
}

void CallbackChannelWorker::withdraw()
{
    m_retryTimer.stop();
    if (m_socket && m_state->subscribed) {
        write(ChannelMessage::unsubscribe(m_settings.channelName, m_settings.managerId));
        // Either wait may end the connection (and clear m_socket) when the server closes it.
        if (m_socket)
            m_socket->waitForBytesWritten(withdrawWaitMs);
        if (m_socket)
            m_socket->waitForReadyRead(withdrawWaitMs);
    }
    // With no callback left, losing the connection schedules no new one.
    m_callbacks.clear();
    lost();
}
