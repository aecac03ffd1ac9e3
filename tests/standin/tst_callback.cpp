// The callback channel on the server: subscribers outlive the idle rule and are pinged instead,
// notifications reach the subscribers they are for and their answers are counted, and
// notifications issued against the database reach the clients of every server process on it.
#include "callback/CallbackNotices.h"
#include "callback/CallbackRelay.h"
#include "listener/BuiltinMethods.h"
#include "listener/CallbackHub.h"
#include "listener/InProcessRpcServer.h"
#include "listener/MethodRegistry.h"
#include "methods/CallerCheck.h"
#include "platform/rpc/CallbackChannel.h"
#include "platform/rpc/ChannelMessage.h"
#include "platform/rpc/FrameBuffer.h"
#include "platform/rpc/RpcMessage.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/table/TablePacket.h"
#include "server/TServerMethods1Client.h"
#include "storage/CallbackStore.h"
#include "storage/Database.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"
#include "support/ServedProcess.h"
#include "support/StandinFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A subscriber written by hand, on the test's thread, that answers only when told to.
class RawPeer
{
public:
    // Connects and blocks on the test thread, waiting up to 5 s. Every read in this class uses the
    // blocking waitFor calls, so no event loop is needed.
    explicit RawPeer(quint16 port)
    {
        m_socket.connectToHost(u"127.0.0.1"_s, port);
        m_socket.waitForConnected(5000);
    }

    void send(const QByteArray &frame)
    {
        m_socket.write(frame);
        m_socket.waitForBytesWritten(5000);
    }

    // The next frame's item within the time, or nullopt (also when the server closed).
    std::optional<QByteArray> nextItem(int ms = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        // A frame already in the buffer is returned without waiting. Otherwise the loop waits only
        // for the time still left. waitForReadyRead returns false both on time-out and when the
        // server closes, so both end in nullopt.
        for (;;) {
            QByteArray item;
            if (m_buffer.take(&item) == FrameBuffer::Status::Complete)
                return item;
            const qint64 left = ms - waited.elapsed();
            if (left <= 0 || !m_socket.waitForReadyRead(int(left)))
                return std::nullopt;
            m_buffer.append(m_socket.readAll());
        }
    }

    std::optional<ChannelMessage> next(int ms = 5000)
    {
        // A frame that does not decode as a channel message also gives nullopt, the same as no
        // frame. The decode problem is dropped.
        const std::optional<QByteArray> item = nextItem(ms);
        RpcProblem problem;
        return item ? ChannelMessage::fromCbor(*item, &problem) : std::nullopt;
    }

    // Answers the pings that come before the confirmation.
    bool subscribe(const QString &machine = {})
    {
        // An empty machine subscribes without an identity. The loop ends on the first reply that
        // is not a ping, and succeeds only if that reply is the confirmation.
        send(ChannelMessage::subscribe(u"Dervan"_s, u"DervanId"_s, machine).toFrame());
        for (;;) {
            const std::optional<ChannelMessage> reply = next();
            if (!reply || reply->op != ChannelMessage::Op::Ping)
                return reply && reply->op == ChannelMessage::Op::Subscribed;
            send(ChannelMessage::pong().toFrame());
        }
    }

    // Reads, answering pings, until done() holds; false when the server closed meanwhile or done()
    // did not come within the time.
    bool stayUntil(const std::function<bool()> &done, int ms = 10000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > ms)
                return false;
            // The 20 ms read keeps done() rechecked often. A read that times out is only a failure
            // once the socket is no longer connected.
            const std::optional<ChannelMessage> message = next(20);
            if (message && message->op == ChannelMessage::Op::Ping)
                send(ChannelMessage::pong().toFrame());
            if (!message && m_socket.state() != QAbstractSocket::ConnectedState)
                return false;
        }
        // done() holding is not enough on its own: the peer must also still be connected at that
        // moment.
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }

    // Whether the server has closed the connection, by what has arrived so far.
    bool closedNow()
    {
        // A zero wait lets the socket handle events that have already arrived, so a close sent by
        // the server shows in state(). Any data read here is discarded.
        if (m_socket.waitForReadyRead(0))
            m_socket.readAll();
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }

    bool closedWithin(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        // Data is read and thrown away, and pings are never answered. A subscriber waiting here
        // therefore looks silent to the server.
        while (m_socket.state() == QAbstractSocket::ConnectedState && waited.elapsed() < ms) {
            if (m_socket.waitForReadyRead(50))
                m_socket.readAll();
        }
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }

private:
    QTcpSocket m_socket;
    FrameBuffer m_buffer;
};

// A channel server that confirms each subscription and then says nothing more, not even a pong,
// while it keeps the connection open: a server that has stopped answering without hanging up. It
// runs on a thread of its own and closes no connection itself.
class MuteChannelServer
{
public:
    // The listener has no parent so it can move to m_thread. The newConnection slot uses the
    // listener as its context, so accept() runs on that thread. listen runs there through a
    // blocking call, so m_port is set before the constructor returns.
    MuteChannelServer() : m_listener(new QTcpServer)
    {
        m_listener->moveToThread(&m_thread);
        QObject::connect(m_listener, &QTcpServer::newConnection, m_listener, [this] { accept(); });
        m_thread.start();
        QMetaObject::invokeMethod(
            m_listener,
            [this] {
                m_listener->listen(QHostAddress::LocalHost, 0);
                m_port = m_listener->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }

    ~MuteChannelServer()
    {
        // The listener is deleted on its own thread. The sockets taken from it are its children
        // and go with it. Only then is the thread stopped.
        QMetaObject::invokeMethod(
            m_listener, [this] { delete m_listener; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_port; }
    // Read from the test thread while the server thread increments them, hence the atomic
    // counters.
    int subscriptions() const { return m_subscriptions; }
    // Connections the client has given up.
    int closedByTheClient() const { return m_closed; }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
            auto buffer = std::make_shared<FrameBuffer>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                QByteArray item;
                // One read may bring several frames, so all complete ones are handled. Only
                // Subscribe gets an answer; pings go unanswered, which is what makes this server
                // mute.
                while (buffer->take(&item) == FrameBuffer::Status::Complete) {
                    RpcProblem problem;
                    const std::optional<ChannelMessage> message = ChannelMessage::fromCbor(item, &problem);
                    if (message && message->op == ChannelMessage::Op::Subscribe) {
                        socket->write(ChannelMessage::subscribed(message->channel).toFrame());
                        ++m_subscriptions;
                    }
                }
            });
            // This server never closes a connection itself, so each disconnect counted here was
            // made by the client.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                ++m_closed;
                socket->deleteLater();
            });
        }
    }

    QThread m_thread;
    QTcpServer *m_listener;
    quint16 m_port = 0;
    std::atomic_int m_subscriptions{0};
    std::atomic_int m_closed{0};
};

// A client's channel whose answers and notifications are counted.
struct Listener
{
    // Short retry times keep the reconnect tests quick. answer is returned for every notification;
    // "true" counts as answered, and the tests pass "false" for a client that is reached but not
    // counted.
    Listener(quint16 port, const QString &machine, QByteArray answer = "true", const QString &token = {})
    {
        CallbackChannel::Settings settings;
        settings.host = u"127.0.0.1"_s;
        settings.port = port;
        settings.machine = machine;
        settings.token = token;
        settings.firstRetry = 50ms;
        settings.longestRetry = 200ms;
        channel = std::make_unique<CallbackChannel>(settings);
        // values is guarded by the mutex because received() reads it from the test thread while
        // the channel appends to it.
        channel->registerCallback(u"Dervan"_s, [this, answer](const QByteArray &json) {
            std::lock_guard lock(mutex);
            values.append(json);
            return answer;
        });
    }

    // Returns a copy taken under the lock, so callers can compare it freely.
    QList<QByteArray> received()
    {
        std::lock_guard lock(mutex);
        return values;
    }

    std::mutex mutex;
    QList<QByteArray> values;
    std::unique_ptr<CallbackChannel> channel;
};

// Outcomes the hub reports, collected from the server's thread.
struct Outcomes
{
    std::mutex mutex;
    QList<CallbackOutcome> list;

    void watch(InProcessRpcServer &server)
    {
        // The connection is made inside withCallbacks, where the hub is reached. DirectConnection
        // runs the slot on the thread that emits, which is why list is guarded by the mutex.
        server.withCallbacks([this](CallbackHub &hub) {
            QObject::connect(
                &hub, &CallbackHub::delivered, &hub,
                [this](const CallbackOutcome &o) {
                    std::lock_guard lock(mutex);
                    list.append(o);
                },
                Qt::DirectConnection);
        });
    }

    // The first outcome with this id, or nullopt while the hub has not reported it yet.
    // QTRY_VERIFY polls this.
    std::optional<CallbackOutcome> of(qint64 id)
    {
        std::lock_guard lock(mutex);
        for (const CallbackOutcome &o : std::as_const(list)) {
            if (o.id == id)
                return o;
        }
        return std::nullopt;
    }
};

// Port 0 takes any free port. An idle caller is dropped after 300 ms. Pings every 5 s do not come
// up in a test unless a test lowers keepAliveInterval.
RpcServerOptions quickOptions()
{
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.port = 0;
    options.idleTimeout = 300ms;
    options.keepAliveInterval = 5000ms;
    options.frameTimeout = 400ms;
    options.idleWhileOthersWait = 50ms;
    return options;
}

} // namespace

class TestCallback : public QObject
{
    Q_OBJECT

private slots:
    // Fills m_builtins once. Every InProcessRpcServer in these tests is built from it.
    void initTestCase() { registerBuiltinMethods(m_builtins); }

    void subscriberIsExemptFromTheIdleRule()
    {
        RpcServerOptions options = quickOptions();
        // Pinged a few times while the callers come and go; only three intervals without an answer
        // would drop it.
        options.keepAliveInterval = 250ms;
        InProcessRpcServer server(m_builtins, options);
        RawPeer subscriber(server.port());
        QVERIFY(subscriber.subscribe());
        // Three callers one after the other, each let go after an idle time-out; the subscriber,
        // answering pings, outlives them all.
        for (int i = 0; i < 3; ++i) {
            RawPeer caller(server.port());
            // The hello and its reply make the caller an ordinary served connection before it goes
            // idle.
            caller.send(RpcMessage::hello().toFrame());
            QVERIFY(caller.nextItem());
            // Each round lasts until the idle rule closes the caller, well past 300 ms. Meanwhile
            // the subscriber answers each 250 ms ping and must still be connected.
            QVERIFY(subscriber.stayUntil([&caller] { return caller.closedNow(); }));
        }
        // Withdrawn, it is an ordinary idle connection again.
        subscriber.send(ChannelMessage::unsubscribe(u"Dervan"_s, u"DervanId"_s).toFrame());
        // With the subscription withdrawn, the idle time-out applies again and the server closes
        // it.
        QVERIFY(subscriber.closedWithin(10000));
    }

    void silentSubscriberIsDropped()
    {
        RpcServerOptions options = quickOptions();
        options.keepAliveInterval = 100ms;
        InProcessRpcServer server(m_builtins, options);
        RawPeer subscriber(server.port());
        // closedWithin never answers the 100 ms pings, so the server's keep-alive rule must close
        // the connection.
        QVERIFY(subscriber.subscribe());
        // Pinged every 100 ms and never answering: gone after three intervals.
        QVERIFY(subscriber.closedWithin(10000));
    }

    void subscriberKeepsItsPlaceWhenAllAreTaken()
    {
        RpcServerOptions options = quickOptions();
        // The subscriber holds the only place, so the newcomer can never be served.
        options.maxConnections = 1;
        InProcessRpcServer server(m_builtins, options);
        RawPeer subscriber(server.port());
        QVERIFY(subscriber.subscribe());
        RawPeer newcomer(server.port());
        // The newcomer waits for a place that never frees, and is refused; the subscriber is still
        // served afterwards.
        QVERIFY(newcomer.closedWithin(10000));
        // Subscribing again on the same socket shows the subscriber's connection is still served
        // after the newcomer was refused.
        QVERIFY(subscriber.subscribe());
    }

    void refusesWhatIsNotTheChannel_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // code is compared exactly. text only has to appear somewhere in the error message.
        QTest::newRow("another channel") << ChannelMessage::subscribe(u"Kanal"_s, u"DervanId"_s).toFrame() << 3
                                         << u"Unknown channel \"Kanal\""_s;
        QTest::newRow("no manager id") << ChannelMessage::subscribe(u"Dervan"_s, QString()).toFrame() << 1
                                       << u"needs a channel and an id"_s;
        QTest::newRow("answer that is no JSON")
            << ChannelMessage::notified("{kırık").toFrame() << 3 << u"embedded JSON"_s;
        QTest::newRow("a server's message")
            << ChannelMessage::notify(u"Dervan"_s, "{}").toFrame() << 1 << u"not this message"_s;
    }

    void refusesWhatIsNotTheChannel()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, code);
        QFETCH(QString, text);
        // Each row uses a fresh server. The reply is decoded as an RPC message because the refusal
        // comes back as an Error.
        InProcessRpcServer server(m_builtins, quickOptions());
        RawPeer raw(server.port());
        raw.send(frame);
        const std::optional<QByteArray> item = raw.nextItem();
        QVERIFY(item);
        RpcProblem problem;
        const std::optional<RpcMessage> reply = RpcMessage::fromCbor(*item, &problem);
        QVERIFY(reply);
        QCOMPARE(reply->op, RpcMessage::Op::Error);
        QCOMPARE(reply->code, code);
        QVERIFY2(reply->message.contains(text), qPrintable(reply->message));
    }

    void notificationsReachTheirTargets_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("receivers"); // 0 = Ayşe's client, 1 = Mehmet's, 2 = no identity
        // Accounts match by code and users match ignoring case: "mehmet" reaches the user the
        // resolver names in capitals. Neither an unknown code nor an empty one reaches anyone, not
        // even the client without an identity.
        QTest::newRow("all") << int(CallbackTarget::Kind::All) << QString() << QList<int>{0, 1, 2};
        QTest::newRow("one account") << int(CallbackTarget::Kind::Account) << u"120.02"_s << QList<int>{1};
        QTest::newRow("one user, any case") << int(CallbackTarget::Kind::User) << u"mehmet"_s << QList<int>{1};
        QTest::newRow("unknown account") << int(CallbackTarget::Kind::Account) << u"999"_s << QList<int>{};
        QTest::newRow("empty account matches no anonymous client")
            << int(CallbackTarget::Kind::Account) << QString() << QList<int>{};
    }

    void notificationsReachTheirTargets()
    {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QList<int>, receivers);
        InProcessRpcServer server(m_builtins, quickOptions());
        server.withCallbacks([](CallbackHub &hub) {
            // Maps the two machines to a user and account code. Any other machine, including the
            // empty one, gets no identity yet may still subscribe.
            hub.setResolver([](const QString &machine, int, const QString &) -> std::optional<CallbackSubscriber> {
                if (machine == u"M-A")
                    return CallbackSubscriber{u"AYŞE"_s, u"120.01"_s};
                if (machine == u"M-B")
                    return CallbackSubscriber{u"MEHMET"_s, u"120.02"_s};
                return std::nullopt;
            });
        });
        Outcomes outcomes;
        outcomes.watch(server);
        // The anonymous client answers false: reached, not counted as answered.
        std::vector<std::unique_ptr<Listener>> clients;
        clients.push_back(std::make_unique<Listener>(server.port(), u"M-A"_s));
        clients.push_back(std::make_unique<Listener>(server.port(), u"M-B"_s));
        clients.push_back(std::make_unique<Listener>(server.port(), QString(), "false"));
        for (const auto &client : clients)
            QTRY_VERIFY(client->channel->isSubscribed());

        const QByteArray json = R"({"olay":"sınama"})";
        // The target kind comes back from the int column. Id 7 is how the outcome is found
        // afterwards.
        server.withCallbacks([&](CallbackHub &hub) { hub.deliver({7, {CallbackTarget::Kind(kind), value}, json}); });
        QTRY_VERIFY(outcomes.of(7));
        QCOMPARE(outcomes.of(7)->reached, int(receivers.size()));
        // For the "all" row this is 3 reached and 2 answered, because the third client answers
        // "false".
        QCOMPARE(outcomes.of(7)->answered, int(receivers.size()) - (receivers.contains(2) ? 1 : 0));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(clients[i]->received(), receivers.contains(i) ? QList<QByteArray>{json} : QList<QByteArray>{});
    }

    void unansweredNotificationIsReportedAfterItsTime()
    {
        InProcessRpcServer server(m_builtins, quickOptions());
        // After 200 ms without an answer, the hub reports the notification with whatever it has.
        server.withCallbacks([](CallbackHub &hub) { hub.setAnswerTimeout(200ms); });
        Outcomes outcomes;
        outcomes.watch(server);
        RawPeer silent(server.port());
        QVERIFY(silent.subscribe());
        server.withCallbacks([](CallbackHub &hub) { hub.deliver({1, {}, "null"}); });
        const std::optional<ChannelMessage> note = silent.next();
        QVERIFY(note && note->op == ChannelMessage::Op::Notify);
        QCOMPARE(note->json, QByteArray("null"));
        // The raw peer never answered, so the outcome appears only after the time-out: reached 1,
        // answered 0.
        QTRY_VERIFY(outcomes.of(1));
        QCOMPARE(outcomes.of(1)->reached, 1);
        QCOMPARE(outcomes.of(1)->answered, 0);
        // A late answer changes nothing and keeps the connection.
        silent.send(ChannelMessage::notified("true").toFrame());
        // The ping's pong shows the connection is still served after the late answer. The check
        // that follows shows the answer was not counted.
        silent.send(ChannelMessage::ping().toFrame());
        const std::optional<ChannelMessage> pong = silent.next();
        QVERIFY(pong && pong->op == ChannelMessage::Op::Pong);
        QCOMPARE(outcomes.of(1)->answered, 0);
    }

    void clientReconnectsAfterTheServerComesBack()
    {
        // Held in a unique_ptr so the server can be destroyed and built again on the same port
        // while the client lives on.
        auto server = std::make_unique<InProcessRpcServer>(m_builtins, quickOptions());
        const quint16 port = server->port();
        Listener client(port, QString());
        QTRY_VERIFY(client.channel->isSubscribed());
        QCOMPARE(client.channel->retries(), 0);
        server.reset();
        QTRY_VERIFY(!client.channel->isSubscribed());
        RpcServerOptions again = quickOptions();
        // The client keeps retrying the old port, so the new server must listen there. isListening
        // fails the test if the port was taken in the meantime.
        again.port = port;
        server = std::make_unique<InProcessRpcServer>(m_builtins, again);
        QVERIFY(server->isListening());
        QTRY_VERIFY_WITH_TIMEOUT(client.channel->isSubscribed(), 10000);
        // Two subscriptions: the first and the one after reconnecting. At least one retry was
        // needed between them.
        QCOMPARE(client.channel->subscriptions(), 2);
        QVERIFY(client.channel->retries() >= 1);
        Outcomes outcomes;
        outcomes.watch(*server);
        // An answered delivery shows the renewed subscription works in both directions.
        server->withCallbacks([](CallbackHub &hub) { hub.deliver({3, {}, "{}"}); });
        QTRY_VERIFY(outcomes.of(3));
        QCOMPARE(outcomes.of(3)->answered, 1);
    }

    void clientLeavesAServerThatStopsAnswering()
    {
        MuteChannelServer server;
        CallbackChannel::Settings settings;
        settings.host = u"127.0.0.1"_s;
        settings.port = server.port();
        // The client pings every 100 ms. The mute server never answers, which is what makes the
        // client give up the connection.
        settings.keepAlive = 100ms;
        settings.firstRetry = 50ms;
        settings.longestRetry = 200ms;
        CallbackChannel channel(settings);
        channel.registerCallback(u"Dervan"_s, [](const QByteArray &) { return QByteArray("true"); });
        QTRY_VERIFY(channel.isSubscribed());
        // Nothing is closed yet just after subscribing, so any later close comes from the missing
        // pongs.
        QCOMPARE(server.closedByTheClient(), 0);
        // Its pings go unanswered on a connection that stays open: the client gives it up and
        // subscribes again on a new one.
        QTRY_VERIFY_WITH_TIMEOUT(server.closedByTheClient() >= 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(channel.subscriptions() >= 2, 10000);
        QVERIFY(server.subscriptions() >= 2);
    }

    void withdrawalLeavesNoSubscriber()
    {
        InProcessRpcServer server(m_builtins, quickOptions());
        Listener client(server.port(), QString());
        QTRY_VERIFY(client.channel->isSubscribed());
        // Asks the hub each time it is called, so QTRY_COMPARE sees the current count on every
        // poll.
        const auto subscribers = [&server] {
            int count = 0;
            server.withCallbacks([&count](CallbackHub &hub) { count = hub.subscriberCount(); });
            return count;
        };
        QCOMPARE(subscribers(), 1);
        // Removing the only callback ends the subscription on the client at once. The server
        // notices a moment later, hence the QTRY_COMPARE.
        client.channel->unregisterCallback(u"Dervan"_s);
        QVERIFY(!client.channel->isSubscribed());
        QTRY_COMPARE(subscribers(), 0);
        // Let go on purpose: nothing is tried again.
        QCOMPARE(client.channel->retries(), 0);
    }

    void issuedNotificationIsDeliveredAndReported_data()
    {
        QTest::addColumn<QString>("backend");
        // One row per backend the fixture offers: always sqlite, plus postgres when one is
        // configured.
        for (const QString &backend : StandinFixture::backends())
            QTest::newRow(qPrintable(backend)) << backend;
    }

    // One server process on the database: the notification goes in through the table and its report
    // comes back through it.
    void issuedNotificationIsDeliveredAndReported()
    {
        QFETCH(QString, backend);
        StandinFixture fixture(backend);
        Storage &storage = fixture.storage();
        InProcessRpcServer server(fixture.registry(), quickOptions());
        bool started = false;
        server.withCallbacks([&](CallbackHub &hub) {
            // Subscribers that give only their computer identity, as old clients do.
            hub.setResolver([&storage](const QString &machine, int account, const QString &token) {
                return CallerCheck::subscriber(storage, machine, account, token, true);
            });
            // The hub parents the relay, so it lives as long as the hub. started records whether
            // it began reading the notice table; the error text is not used.
            auto *relay = new CallbackRelay(storage.database(), hub, &hub);
            QString error;
            started = relay->start(&error);
        });
        QVERIFY(started);
        Listener customer(server.port(), StandinFixture::customerMachine);
        Listener other(server.port(), u"TEST-MACHINE-4B"_s);
        QTRY_VERIFY(customer.channel->isSubscribed() && other.channel->isSubscribed());

        // Issued straight into the database and waited on for up to 5 s. The result counts one
        // server process, one client reached, one answer and none silent.
        const CallbackNotices::Result toAccount =
            CallbackNotices::issue(storage.database(), {CallbackTarget::Kind::Account, u"120.09.050"_s}, "[1]", 5000ms);
        QCOMPARE(toAccount.servers, 1);
        QCOMPARE(toAccount.reached, 1);
        QCOMPARE(toAccount.answered, 1);
        QCOMPARE(toAccount.silent, 0);
        QCOMPARE(customer.received(), QList<QByteArray>{"[1]"});
        QVERIFY(other.received().isEmpty());

        // An empty target reaches both clients, and both answer true.
        const CallbackNotices::Result toAll = CallbackNotices::issue(storage.database(), {}, "2", 5000ms);
        QCOMPARE(toAll.reached, 2);
        QCOMPARE(toAll.answered, 2);
        QTRY_COMPARE(other.received(), QList<QByteArray>{"2"});
    }

    void subscriberActsForTheChosenAccount_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("account"); // whose notices it receives; 0 for nobody's
        // This machine is added as a representative's user in the test body, not by the fixture.
        const QString representative = u"TEST-MACHINE-2R"_s;
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("customer") << StandinFixture::customerMachine << 0 << 50 << true;
        QTest::newRow("customer names his own") << StandinFixture::customerMachine << 50 << 50 << true;
        QTest::newRow("customer names another") << StandinFixture::customerMachine << 51 << 50 << true;
        QTest::newRow("management, any account") << StandinFixture::staffMachine << 52 << 52 << true;
        // When the chosen account cannot be used, these rows expect account 1 instead. The
        // representative user inserted below has account_id 1.
        QTest::newRow("management, no such account") << StandinFixture::staffMachine << 9999 << 1 << true;
        QTest::newRow("representative, his customer") << representative << 51 << 51 << true;
        QTest::newRow("representative, another's customer") << representative << 52 << 1 << true;
        QTest::newRow("unknown computer") << u"KIMSE"_s << 51 << 0 << true;
        // The identity alone no longer tells whose notices a connection hears.
        QTest::newRow("customer's identity without a sign-in") << StandinFixture::customerMachine << 0 << 0 << false;
    }

    // Whose notices a subscription receives: those of the account its user now acts for, when he may.
    void subscriberActsForTheChosenAccount()
    {
        QFETCH(QString, machine);
        QFETCH(int, chosen);
        QFETCH(int, account);
        QFETCH(bool, signedIn);
        StandinFixture fixture(u"sqlite"_s);
        // Account 51 is given to representative 7. A user on TEST-MACHINE-2R is added for that
        // representative, with account 1.
        fixture.exec(u"INSERT INTO representatives (id, name) VALUES (7, 'TEMSİLCİ')"_s);
        fixture.exec(u"UPDATE accounts SET representative_id = 7 WHERE id = 51"_s);
        fixture.exec(u"INSERT INTO users (machine_id, name, password, active, customer_type, client_version, "
                     "representative_id, account_id) VALUES ('TEST-MACHINE-2R', 'TESTTEMSILCI', 'T', 1, 2, 5, 7, 1)"_s);
        Storage &storage = fixture.storage();
        const std::optional<CallbackSubscriber> who =
            CallerCheck::subscriber(storage, machine, chosen, signedIn ? fixture.signIn(machine) : QString(), false);
        QCOMPARE(who.has_value(), account != 0);
        if (who)
            QCOMPARE(who->account, storage.users().account(account)->code);
    }

    void emptiedTableHandsOutNoNumberReadBefore_data() { issuedNotificationIsDeliveredAndReported_data(); }

    // A day without notices empties the table: the next notice is still read.
    void emptiedTableHandsOutNoNumberReadBefore()
    {
        QFETCH(QString, backend);
        StandinFixture fixture(backend);
        CallbackStore store(fixture.storage().database());
        store.post({}, "1");
        // The cursor stands after notice "1", so only later notices count as unread.
        CallbackStore::Cursor cursor = store.cursorAtEnd();
        // A created_ms of zero makes every stored notice look old before the next post.
        fixture.exec(u"UPDATE callback_notices SET created_ms = 0"_s);
        const CallbackNotice next = store.post({}, "2");
        // Only the new notice is read, even though the table was emptied around the cursor.
        const QList<CallbackNotice> read = store.unread(cursor);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().id, next.id);
        QCOMPARE(read.first().json, QByteArray("2"));
        // Reading again gives nothing, so unread moved the cursor past what it returned.
        QVERIFY(store.unread(cursor).isEmpty());
    }

    // Two servers on one PostgreSQL database, each reading on a connection of its own. Notice numbers
    // are drawn before the commit, so two writers commit them the other way round: each notice still
    // reaches each server once.
    void noticesCommittedOutOfOrderReachEveryServerOnce()
    {
        if (!StandinFixture::backends().contains(u"postgres"_s))
            QSKIP("ORVANE_TEST_PG names no PostgreSQL cluster");
        StandinFixture fixture(u"postgres"_s);
        QString error;
        const std::optional<DatabaseUrl> url = DatabaseUrl::parse(fixture.databaseUrl(), &error);
        QVERIFY2(url, qPrintable(error));
        // Four separate connections: one for each relay to read on, and one for each writer, so
        // the two transactions stay independent.
        Database firstServer(*url);
        Database secondServer(*url);
        Database firstWriter(*url);
        Database secondWriter(*url);
        CallbackHub firstHub;
        CallbackHub secondHub;
        QList<qint64> firstGot;
        QList<qint64> secondGot;
        connect(&firstHub, &CallbackHub::delivered, this,
                [&firstGot](const CallbackOutcome &o) { firstGot.append(o.id); });
        connect(&secondHub, &CallbackHub::delivered, this,
                [&secondGot](const CallbackOutcome &o) { secondGot.append(o.id); });
        CallbackRelay first(firstServer, firstHub);
        CallbackRelay second(secondServer, secondHub);
        QVERIFY2(first.start(&error), qPrintable(error));
        QVERIFY2(second.start(&error), qPrintable(error));

        // earlier draws the lower number first, but later commits first. The relays must pick up
        // high before low without skipping low once it commits.
        Transaction earlier(firstWriter);
        const qint64 low = CallbackStore::add(earlier, {}, R"("önce")").id;
        Transaction later(secondWriter);
        const qint64 high = CallbackStore::add(later, {}, R"("sonra")").id;
        QVERIFY(low < high);
        later.commit();
        QTRY_VERIFY(firstGot.contains(high) && secondGot.contains(high));
        earlier.commit();
        QTRY_VERIFY(firstGot.contains(low) && secondGot.contains(low));
        // One more through the ordinary way: by the time it is read, anything read twice would have been.
        const qint64 last = CallbackStore(fixture.storage().database()).post({}, "3").id;
        QTRY_VERIFY(firstGot.contains(last) && secondGot.contains(last));
        const QList<qint64> once{high, low, last};
        // Each relay got each notice exactly once, in the order they were committed.
        QCOMPARE(firstGot, once);
        QCOMPARE(secondGot, once);
    }

    // Two server processes on one PostgreSQL database, a client on each: a notification for one
    // account reaches only its client, on whichever server it is; an order placed through the other
    // server shows in that client's counters after its state changes.
    void fanOutAcrossServers()
    {
        if (!StandinFixture::backends().contains(u"postgres"_s))
            QSKIP("ORVANE_TEST_PG names no PostgreSQL cluster");
        // The server program is run as a child process: as the two served servers and as the admin
        // command.
        QVERIFY2(!qEnvironmentVariableIsEmpty("ORVANE_SERVER"), "ORVANE_SERVER must name the orvane-server program");
        StandinFixture fixture(u"postgres"_s);
        ServedProcess first(fixture.databaseUrl());
        ServedProcess second(fixture.databaseUrl());
        // A port of 0 means a served process did not start; both logs are shown then.
        QVERIFY2(first.port() && second.port(), qPrintable(first.log() + second.log()));
        // Signed-in clients: the served programs tell who hears what by the session token.
        Listener a(first.port(), StandinFixture::customerMachine, "true",
                   fixture.signIn(StandinFixture::customerMachine));
        Listener b(second.port(), u"TEST-MACHINE-4B"_s, "true", fixture.signIn(u"TEST-MACHINE-4B"_s));
        QTRY_VERIFY(a.channel->isSubscribed() && b.channel->isSubscribed());

        // The admin command targets one account's code. Its output must report two servers and a
        // single delivery, which went to b.
        const QString notified = admin({u"notify"_s, u"--db"_s, fixture.databaseUrl(), u"--account"_s, u"120.09.052"_s,
                                        u"--value"_s, u"{\"n\":1}"_s});
        QVERIFY2(notified.contains(u"2 servers running, delivered to 1 client, 1 answered true"_s),
                 qPrintable(notified));
        QCOMPARE(b.received(), QList<QByteArray>{R"({"n":1})"});
        QVERIFY(a.received().isEmpty());

        // B's user orders through the first server.
        std::unique_ptr<ServerConnection> viaFirst = first.connect();
        TServerMethods1Client proxy(viaFirst.get());
        const TSonucBilgisi session = StandinFixture::login(proxy, u"TEST-MACHINE-4B"_s);
        // Each proxy call takes its own TSonucBilgisi, so every call gets a fresh copy of the
        // session.
        const auto copy = [&session] {
            auto c = std::make_unique<TSonucBilgisi>();
            c->Kopyala(session);
            return c;
        };
        QCOMPARE(proxy.SepetEkle2(copy(), session.CARINO(), 900003, u"KOD"_s, u"AD"_s, 4, 20, 1, 0, session.Sirano(), 0,
                                  0, 0, 0),
                 1);
        QVERIFY(proxy.SiparisKaydet(copy(), session.CARINO(), 2, 1, u"iki sunucu"_s, session.Sirano(), 1));
        // The newest order of account 52, the one just saved for b's user.
        Sql last(fixture.storage().database().connection(), u"SELECT MAX(id) FROM orders WHERE account_id = 52"_s);
        const int order = Sql::scalar(last).toInt();
        QVERIFY(order > 0);

        // Changing the order's state through the admin command sends b a second notification,
        // marked order-state. a still hears nothing.
        admin({u"order-state"_s, u"--db"_s, fixture.databaseUrl(), u"--order"_s, QString::number(order), u"--state"_s,
               u"3"_s});
        QTRY_COMPARE(b.received().size(), 2);
        QVERIFY(b.received().last().contains("order-state"));
        QVERIFY(a.received().isEmpty());
        // What B's refresh reads through its own server: the ordered quantity is open.
        std::unique_ptr<ServerConnection> viaSecond = second.connect();
        // The session from the first server is reused on the second. The counters are then read
        // the way b's own server would serve them.
        viaSecond->setParam(ServerConnection::sessionTokenKey(), viaFirst->param(ServerConnection::sessionTokenKey()));
        TServerMethods1Client own(viaSecond.get());
        TableReader *counters = own.BalonGetir(copy());
        QVERIFY(counters && counters->next());
        // Column 4 of the first counters row is expected to show 4, the quantity passed to
        // SepetEkle2.
        QCOMPARE(counters->value(4).toDouble(), 4.0);
    }

private:
    // Output and errors arrive merged into one text. The process may run for up to 30 s, and its
    // output is returned whatever its exit status.
    static QString admin(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(qEnvironmentVariable("ORVANE_SERVER"), arguments);
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAll());
    }

    MethodRegistry m_builtins;
};

QTEST_GUILESS_MAIN(TestCallback)
#include "tst_callback.moc"
