// Clients that send slowly (a byte now and then, never silent long enough to count as idle) must not
// starve the others: the ordinary clients' latency with 64 slow senders stays near the unloaded one.
#include "listener/BuiltinMethods.h"
#include "listener/InProcessRpcServer.h"
#include "listener/MethodRegistry.h"
#include "platform/rpc/RpcMessage.h"
#include "platform/rpc/ServerConnection.h"
#include "server/TServerMethods1Client.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kClients = 64;
constexpr int kCallsPerClient = 8;
constexpr int kSlowSenders = 64;

// The 99th percentile of every call's time, in milliseconds; a failed call counts as an hour.
double p99(quint16 port)
{
    QThreadPool pool;
    pool.setMaxThreadCount(kClients);
    QList<int> clients(kClients);
    std::iota(clients.begin(), clients.end(), 0);
    const QList<QList<double>> times = QtConcurrent::blockingMapped(&pool, clients, [port](int id) {
        QList<double> own;
        for (int call = 0; call < kCallsPerClient; ++call) {
            QElapsedTimer clock;
            clock.start();
            ServerConnection connection;
            connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
            connection.setParam(ServerConnection::portKey(), QString::number(port));
            connection.setReplyTimeout(60s);
            try {
                connection.open();
                TServerMethods1Client proxy(&connection);
                if (proxy.EchoString(u"istemci %1"_s.arg(id)) != u"istemci %1"_s.arg(id))
                    own.append(3600000);
                else
                    own.append(clock.nsecsElapsed() / 1e6);
            } catch (const std::exception &) {
                own.append(3600000);
            }
        }
        return own;
    });
    QList<double> all;
    for (const QList<double> &own : times)
        all += own;
    std::sort(all.begin(), all.end());
    return all.at(qsizetype(all.size() * 0.99));
}

} // namespace

class TestSlowSenders : public QObject
{
    Q_OBJECT

private slots:
    void slowSendersDoNotStarveTheOthers()
    {
        MethodRegistry registry;
        registerBuiltinMethods(registry);
        RpcServerOptions options;
        options.listenAddress = QHostAddress::LocalHost;
        options.port = 0;
        InProcessRpcServer server(registry, options);
        QVERIFY2(server.isListening(), qPrintable(server.error()));

        const double unloaded = p99(server.port());

        // Each slow sender trickles one frame in, a byte every 200 ms, well inside the frame deadline.
        const QByteArray frame =
            RpcMessage::execute(u"TServerMethods1.EchoString"_s, {RpcValue::fromText(QString(200, u'x'))}).toFrame();
        std::vector<std::unique_ptr<QTcpSocket>> senders;
        for (int i = 0; i < kSlowSenders; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, server.port());
            QVERIFY(socket->waitForConnected(3000));
            senders.push_back(std::move(socket));
        }
        int sent = 0;
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, &trickle, [&] {
            for (const auto &socket : senders)
                socket->write(frame.mid(sent % frame.size(), 1));
            ++sent;
        });
        trickle.start(200);
        QFuture<double> loaded = QtConcurrent::run([&] { return p99(server.port()); });
        QVERIFY(QTest::qWaitFor([&] { return loaded.isFinished(); }, 120000));
        trickle.stop();
        // Every slow sender is still connected: it was slow, not broken.
        for (const auto &socket : senders)
            QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);

        qInfo("p99 unloaded %.1f ms, with %d slow senders %.1f ms", unloaded, kSlowSenders, loaded.result());
        // Starvation costs tens of seconds per call (a slow sender's frame takes that long to come);
        // the margin absorbs a busy two-core machine, where either measurement may run while
        // something else takes the processors.
        QVERIFY2(loaded.result() <= 3 * unloaded + 2000,
                 qPrintable(u"%1 ms against %2 ms unloaded"_s.arg(loaded.result()).arg(unloaded)));
    }
};

QTEST_GUILESS_MAIN(TestSlowSenders)
#include "tst_slow_senders.moc"
