// Callback fan-out: one notification to 500 subscribed connections on one server, timed from the
// moment it is handed to the server until every subscriber's answer is in, against the same with
// one subscriber (one connection's round trip), measured in the same run.
#include "listener/BuiltinMethods.h"
#include "listener/CallbackHub.h"
#include "listener/InProcessRpcServer.h"
#include "listener/MethodRegistry.h"
#include "platform/rpc/ChannelMessage.h"
#include "platform/rpc/FrameBuffer.h"
#include "support/RatioReporting.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

constexpr int manySubscribers = 500;

// Subscribed connections on a thread of their own that answer every notification with true, as
// the desktop client does.
class Subscribers : public QObject
{
public:
    Subscribers(quint16 port, int count) : m_port(port), m_count(count) {}

    // On the subscribers' thread: connects all and sends their subscriptions; false when a connection
    // fails. The confirmations come in on the thread's event loop.
    bool open()
    {
        for (int i = 0; i < m_count; ++i) {
            auto *socket = new QTcpSocket(this);
            socket->connectToHost(u"127.0.0.1"_s, m_port);
            if (!socket->waitForConnected(5000))
                return false;
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            socket->write(ChannelMessage::subscribe(u"Dervan"_s, u"DervanId"_s).toFrame());
            auto buffer = std::make_shared<FrameBuffer>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] { read(socket, *buffer); });
        }
        return true;
    }

    int subscribed() const { return m_subscribed; }

private:
    void read(QTcpSocket *socket, FrameBuffer &buffer)
    {
        buffer.append(socket->readAll());
        QByteArray item;
        while (buffer.take(&item) == FrameBuffer::Status::Complete) {
            RpcProblem problem;
            const std::optional<ChannelMessage> message = ChannelMessage::fromCbor(item, &problem);
            if (!message)
                continue;
            if (message->op == ChannelMessage::Op::Subscribed)
                ++m_subscribed;
            else if (message->op == ChannelMessage::Op::Notify)
                socket->write(answer);
            else if (message->op == ChannelMessage::Op::Ping)
                socket->write(ChannelMessage::pong().toFrame());
        }
    }

    const QByteArray answer = ChannelMessage::notified("true").toFrame();
    quint16 m_port;
    int m_count;
    std::atomic_int m_subscribed = 0;
};

// One server with a number of subscribers, and the outcome of the last notification.
class Setup
{
public:
    explicit Setup(int subscribers)
    {
        registerBuiltinMethods(m_registry);
        RpcServerOptions options;
        options.listenAddress = QHostAddress::LocalHost;
        options.port = 0;
        options.maxPerAddress = 2 * manySubscribers;
        m_server = std::make_unique<InProcessRpcServer>(m_registry, options);
        m_server->withCallbacks([this](CallbackHub &hub) {
            QObject::connect(
                &hub, &CallbackHub::delivered, &hub,
                [this](const CallbackOutcome &outcome) {
                    std::lock_guard lock(m_mutex);
                    m_last = outcome;
                    m_done.notify_all();
                },
                Qt::DirectConnection);
        });
        m_thread.start();
        m_subscribers = new Subscribers(m_server->port(), subscribers);
        m_subscribers->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_subscribers, [this] { m_ready = m_subscribers->open(); }, Qt::BlockingQueuedConnection);
        for (int waited = 0; m_ready && m_subscribers->subscribed() < subscribers && waited < 30000; waited += 10)
            QThread::msleep(10);
        m_ready = m_ready && m_subscribers->subscribed() == subscribers;
    }

    ~Setup()
    {
        QMetaObject::invokeMethod(
            m_subscribers, [this] { delete m_subscribers; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    bool ready() const { return m_ready; }

    // Hands one notification to the server and waits for its outcome.
    CallbackOutcome notifyAll()
    {
        const qint64 id = ++m_id;
        m_server->withCallbacks([id](CallbackHub &hub) { hub.deliver({id, {}, R"({"olay":"bench"})"}); });
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this, id] { return m_last.id == id; });
        return m_last;
    }

private:
    MethodRegistry m_registry;
    std::unique_ptr<InProcessRpcServer> m_server;
    QThread m_thread;
    Subscribers *m_subscribers = nullptr;
    bool m_ready = false;
    qint64 m_id = 0;
    std::mutex m_mutex;
    std::condition_variable m_done;
    CallbackOutcome m_last;
};

void fanOut(benchmark::State &state, int subscribers)
{
    Setup setup(subscribers);
    if (!setup.ready()) {
        state.SkipWithError("the subscribers could not subscribe");
        return;
    }
    for (auto _ : state) {
        const CallbackOutcome outcome = setup.notifyAll();
        if (outcome.answered != subscribers) {
            state.SkipWithError("not every subscriber answered");
            break;
        }
    }
}

void fanOutToMany(benchmark::State &state)
{
    fanOut(state, manySubscribers);
}

void roundTripOfOne(benchmark::State &state)
{
    fanOut(state, 1);
}

} // namespace

BENCHMARK(roundTripOfOne)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(repeated);
BENCHMARK(fanOutToMany)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(repeated);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    printRatio("notification to 500 subscribers, all answered", "fanOutToMany", "roundTripOfOne");
    return 0;
}
