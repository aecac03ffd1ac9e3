/*
 * Exercises an in-process RPC server over real TCP sockets on localhost. initTestCase builds one
 * shared server from a registry holding the builtin methods plus two test-only methods. Each test
 * drives that server either with raw frames through exchangeRaw or through ServerConnection and
 * the TServerMethods1Client proxy. exchangeRaw reads one reply and then sends a greeting to learn
 * whether the server kept the connection open. Tests that need other limits, such as idle timeouts
 * or a connection cap, start their own server on a free port. The last pair checks
 * RpcServerOptions::parse against argument lists.
 */
#include "listener/BuiltinMethods.h"
#include "listener/InProcessRpcServer.h"
#include "listener/MethodRegistry.h"
#include "listener/RpcServerOptions.h"
#include "platform/rpc/CborWriter.h"
#include "platform/rpc/FrameBuffer.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcMessage.h"
#include "platform/rpc/ServerConnection.h"
#include "server/TServerMethods1Client.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTest>
#include <QtConcurrent>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Given to the shared server as maxFrameSize, and the size rows depend on it: 64 * 1024 = 65536,
// so a 65537-byte frame must be refused and the error text must quote those numbers.
constexpr qint64 kMaxFrame = 64 * 1024;

struct Answer
{
    // Empty when no whole frame came, when it did not parse, or when the greeting sent afterwards
    // was not answered with Hello.
    std::optional<RpcMessage> reply;
    // Set only when the probe found the socket no longer connected; an answered greeting leaves it
    // false.
    bool closed = false;
};

// Sends raw bytes, reads one reply frame, and tells whether the server then closed the connection.
// A reply followed by anything but a working connection or a clean close counts as no reply.
Answer exchangeRaw(quint16 port, const QByteArray &bytes)
{
    // A local socket gives every exchange a fresh connection, so each data row is a new client to
    // the server.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // A failed connect returns an empty Answer, which the callers' QVERIFY on reply then reports.
    if (!socket.waitForConnected(3000))
        return {};
    socket.write(bytes);
    socket.waitForBytesWritten(3000);
    FrameBuffer buffer;
    QByteArray item;
    Answer answer;
    // FrameBuffer gathers partial reads until one whole frame is present; a 5 s stretch with
    // nothing new returns with reply still empty.
    while (buffer.take(&item) != FrameBuffer::Status::Complete) {
        // waitForReadyRead can report false while bytes are already buffered, so bytesAvailable is
        // checked before giving up.
        if (!socket.waitForReadyRead(5000) && socket.bytesAvailable() == 0)
            return answer;
        buffer.append(socket.readAll());
    }
    RpcProblem problem;
    // A parse failure leaves reply empty; the problem detail is not kept.
    answer.reply = RpcMessage::fromCbor(item, &problem);
    // A connection left open answers a greeting; a closed one ends instead.
    socket.write(RpcMessage::hello().toFrame());
    socket.waitForBytesWritten(3000);
    // The same buffer is reused, so any bytes that followed the first frame count toward the
    // greeting's reply.
    while (buffer.take(&item) != FrameBuffer::Status::Complete) {
        if (!socket.waitForReadyRead(5000) && socket.bytesAvailable() == 0) {
            // Silence after the probe: closed records whether the server dropped the socket. An
            // open but silent connection keeps the reply with closed false.
            answer.closed = socket.state() != QAbstractSocket::ConnectedState;
            return answer;
        }
        buffer.append(socket.readAll());
    }
    const std::optional<RpcMessage> greeting = RpcMessage::fromCbor(item, &problem);
    // Any reply to the probe other than Hello discards the first reply, so a test cannot pass on a
    // reply followed by a stray frame.
    if (!greeting || greeting->op != RpcMessage::Op::Hello)
        answer.reply.reset();
    return answer;
}

// {"columns": [[[...1...]]]}: a table whose skipping would recurse once per level.
QByteArray deeplyNestedTable(int depth)
{
    return QByteArray::fromHex("a167636f6c756d6e73") + QByteArray(depth, '\x81') + QByteArray::fromHex("01");
}

// Adds the TServerMethods1 prefix and returns the whole wire frame, header included, ready for
// exchangeRaw.
QByteArray executeFrame(const QString &method, const QList<RpcValue> &args)
{
    return RpcMessage::execute(u"TServerMethods1."_s + method, args).toFrame();
}

} // namespace

class TestRpcServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void errorReplies_data();
    void errorReplies();
    void oneConnectionCarriesSeveralFrames();
    void helloIsOptional();
    void slowClientIsDropped();
    void silentClientIsClosedWhenIdle();
    void idleClientsYieldToWaitingOnes();
    void abruptDisconnectsLeaveTheServerServing();
    void manyClientsAtOnce();
    void optionsFromTheCommandLine_data();
    void optionsFromTheCommandLine();

private:
    // Declared before m_server, so m_server is destroyed first even without cleanupTestCase. The
    // servers built inside single tests use this registry too.
    MethodRegistry m_registry;
    std::unique_ptr<InProcessRpcServer> m_server;
};

void TestRpcServer::initTestCase()
{
    registerBuiltinMethods(m_registry);
    // Always throws, putting the carino argument into the text: the "method failed" row sends 42
    // and expects "Cari 42 bulunamadı".
    m_registry.add(u"CariDurumVer", [](const MethodArgs &args, const CallContext &) -> QList<RpcValue> {
        throw MethodError(u"Cari %1 bulunamadı"_s.arg(args.int32(u"carino")));
    });
    // Reads a parameter its method does not declare: KucukResimVer has "stokno".
    m_registry.add(u"KucukResimVer", [](const MethodArgs &args, const CallContext &) {
        // The "undeclared parameter" row expects this lookup to end the call with MethodFailed,
        // with the message naming stokNo.
        return args.reply(RpcValue::fromText(QString::number(args.int32(u"stokNo"))));
    });
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    // Port 0 lets the system choose a free port; tests read the real one back through port().
    options.port = 0;
    options.maxFrameSize = kMaxFrame;
    // Bounds how long a partial frame may wait. slowClientIsDropped needs it to expire well before
    // exchangeRaw's 5 s read wait.
    options.frameTimeout = 300ms;
    // Leaves room for manyClientsAtOnce: 30 concurrent callers plus one silent socket.
    options.maxConnections = 80;
    m_server = std::make_unique<InProcessRpcServer>(m_registry, options);
    // If listening failed, the server's error text is printed.
    QVERIFY2(m_server->isListening(), qPrintable(m_server->error()));
}

void TestRpcServer::cleanupTestCase()
{
    m_server.reset();
}

// Each row gives raw bytes, the expected error code, a substring of its message, and whether the
// server then closes. Framing and decoding faults close the connection; command and argument
// faults leave it open.
void TestRpcServer::errorReplies_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closes");

    QTest::newRow("garbage") << FrameBuffer::frame("\xff\xff\xff") << RpcErrorCode::MalformedFrame << u"malformed"_s
                             << true;
    QTest::newRow("not a map") << FrameBuffer::frame(QByteArray::fromHex("820102")) << RpcErrorCode::MalformedFrame
                               << u"map"_s << true;
    QTest::newRow("empty frame") << FrameBuffer::frame({}) << RpcErrorCode::MalformedFrame << u"empty"_s << true;
    // Only 100 bytes follow the header, so the refusal has to come from the header rather than
    // from a full body.
    QTest::newRow("oversized") << QByteArray::fromHex("7fffffff") + QByteArray(100, 'x') << RpcErrorCode::FrameTooLarge
                               << u"exceeds the limit of 65536 bytes"_s << true;
    // kMaxFrame + 1 = 65537 payload bytes, one over the cap; the message must quote 65537.
    QTest::newRow("just over the cap") << FrameBuffer::frame(QByteArray(kMaxFrame + 1, 'x'))
                                       << RpcErrorCode::FrameTooLarge << u"65537"_s << true;
    // A result is a message the server sends; the expected text lists the ops a client may send
    // instead.
    QTest::newRow("reply message sent by a client") << RpcMessage::result({}).toFrame() << RpcErrorCode::MalformedFrame
                                                    << u"hello, prepare, execute, subscribe"_s << true;
    QTest::newRow("key given twice") << FrameBuffer::frame(
                                            QByteArray::fromHex("a2626f706568656c6c6f626f706568656c6c6f"))
                                     << RpcErrorCode::MalformedFrame << u"given twice"_s << true;
    // 20000 levels of nesting inside a table argument must be refused with an error, and the
    // connection closed.
    QTest::newRow("table nested too deep") << executeFrame(u"SepetVer"_s, {RpcValue::table(deeplyNestedTable(20000))})
                                           << RpcErrorCode::MalformedFrame << u"nesting too deep"_s << true;
    QTest::newRow("unknown command") << executeFrame(u"Yok"_s, {}) << RpcErrorCode::UnknownCommand
                                     << u"Unknown command \"TServerMethods1.Yok\""_s << false;
    QTest::newRow("foreign class") << RpcMessage::prepare(u"TOther.EchoString"_s).toFrame()
                                   << RpcErrorCode::UnknownCommand << u"TOther.EchoString"_s << false;
    QTest::newRow("too few arguments") << executeFrame(u"EchoString"_s, {}) << RpcErrorCode::BadArguments
                                       << u"EchoString takes 1 arguments, 0 given"_s << false;
    QTest::newRow("too many arguments") << executeFrame(u"EchoString"_s,
                                                        {RpcValue::fromText(u"a"_s), RpcValue::fromText(u"b"_s)})
                                        << RpcErrorCode::BadArguments << u"2 given"_s << false;
    QTest::newRow("integer for text") << executeFrame(u"EchoString"_s, {RpcValue::int32(5)})
                                      << RpcErrorCode::BadArguments << u"text expected"_s << false;
    QTest::newRow("null for text") << executeFrame(u"EchoString"_s, {RpcValue::null()}) << RpcErrorCode::BadArguments
                                   << u"null where text is expected"_s << false;
    // 1LL << 31 = 2147483648, one past the int32 maximum of 2147483647, so this int64 is refused
    // for an int32 parameter.
    QTest::newRow("int32 out of range") << executeFrame(u"SepetVer"_s, {RpcValue::int64(1LL << 31)})
                                        << RpcErrorCode::BadArguments << u"outside the int32 range"_s << false;
    QTest::newRow("broken record JSON") << executeFrame(u"SepetHepsiniSil"_s, {RpcValue::json("{\"type\":")})
                                        << RpcErrorCode::BadArguments << u"broken JSON"_s << false;
    // One valid int32 gets past the argument checks, so the reply that comes is NotImplemented.
    QTest::newRow("not implemented") << executeFrame(u"SepetVer"_s, {RpcValue::int32(1)})
                                     << RpcErrorCode::NotImplemented << u"SepetVer is not implemented by this server"_s
                                     << false;
    QTest::newRow("method failed") << executeFrame(u"CariDurumVer"_s, {RpcValue::int32(42)})
                                   << RpcErrorCode::MethodFailed << u"Cari 42 bulunamadı"_s << false;
    QTest::newRow("implementation asks for an undeclared parameter")
        << executeFrame(u"KucukResimVer"_s, {RpcValue::int32(7)}) << RpcErrorCode::MethodFailed
        << u"KucukResimVer: no in parameter \"stokNo\""_s << false;
    // Only the version differs from a normal greeting; the connection stays open, so exchangeRaw's
    // own greeting is still answered.
    RpcMessage hello = RpcMessage::hello();
    hello.version = 2;
    QTest::newRow("version 2") << hello.toFrame() << RpcErrorCode::VersionNotSupported << u"version 2"_s << false;
}

void TestRpcServer::errorReplies()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(bool, closes);

    const Answer answer = exchangeRaw(m_server->port(), bytes);
    QVERIFY(answer.reply);
    QCOMPARE(answer.reply->op, RpcMessage::Op::Error);
    QCOMPARE(answer.reply->code, code);
    // Matching a substring lets each row pin only the distinctive part; the full message is
    // printed on failure.
    QVERIFY2(answer.reply->message.contains(text), qPrintable(answer.reply->message));
    QCOMPARE(answer.closed, closes);
}

void TestRpcServer::oneConnectionCarriesSeveralFrames()
{
    // One connection, opened once, carries a prepare, a failing prepare and two proxy calls in
    // turn.
    ServerConnection connection;
    connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    connection.setParam(ServerConnection::portKey(), QString::number(m_server->port()));
    connection.open();
    const RpcMessage prepared = connection.exchange(RpcMessage::prepare(u"TServerMethods1.SepetEkle2"_s));
    // SepetEkle2 describes 15 parameters: the first an input object named bilgim, the last with
    // Result direction.
    QCOMPARE(prepared.params.size(), 15);
    QCOMPARE(prepared.params.first(), (RpcParam{u"bilgim"_s, RpcKind::Object, RpcDirection::In}));
    QCOMPARE(prepared.params.last().direction, RpcDirection::Result);
    // An error reply that is not about framing leaves the connection usable.
    QVERIFY_THROWS_EXCEPTION(RpcError, connection.exchange(RpcMessage::prepare(u"TServerMethods1.Yok"_s)));
    TServerMethods1Client proxy(&connection);
    // Reversal must respect characters, not UTF-16 units: the emoji's surrogate pair stays intact,
    // so "Çiğdem 😀" becomes "😀 medğiÇ".
    QCOMPARE(proxy.ReverseString(u"Çiğdem 😀"_s), u"😀 medğiÇ"_s);
    // A null string must come back unchanged.
    QCOMPARE(proxy.EchoString(QString()), QString());
}

void TestRpcServer::helloIsOptional()
{
    // The execute frame goes out with no greeting first.
    const Answer answer = exchangeRaw(m_server->port(), executeFrame(u"EchoString"_s, {RpcValue::fromText(u"ş"_s)}));
    QVERIFY(answer.reply);
    QCOMPARE(answer.reply->op, RpcMessage::Op::Result);
    // Two values come back: a null first, then the echoed text.
    QCOMPARE(answer.reply->values.size(), 2);
    QVERIFY(answer.reply->values.at(0).isNull());
    QCOMPARE(answer.reply->values.at(1).text, u"ş"_s);
}

void TestRpcServer::slowClientIsDropped()
{
    // Half a frame and then silence: the server gives up on it with an error and closes.
    const QByteArray frame = executeFrame(u"EchoString"_s, {RpcValue::fromText(u"x"_s)});
    // Half the frame then silence: the shared server's 300 ms frame timeout fires long before
    // exchangeRaw's 5 s wait, so an error arrives and the probe finds the socket closed.
    const Answer answer = exchangeRaw(m_server->port(), frame.left(frame.size() / 2));
    QVERIFY(answer.reply);
    QCOMPARE(answer.reply->code, RpcErrorCode::MalformedFrame);
    QVERIFY(answer.closed);
}

void TestRpcServer::silentClientIsClosedWhenIdle()
{
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.port = 0;
    options.idleTimeout = 200ms;
    // A separate server carries the 200 ms idle timeout, so the shared server keeps its own
    // settings.
    InProcessRpcServer server(m_registry, options);
    QVERIFY2(server.isListening(), qPrintable(server.error()));

    // A client that answered once and then says nothing is let go, without a reply.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(socket.waitForConnected(3000));
    socket.write(RpcMessage::hello().toFrame());
    QVERIFY(socket.waitForReadyRead(3000));
    // The greeting is taken in one read; more than a bare header means a frame with a body came.
    const qint64 greeting = socket.readAll().size();
    QVERIFY(greeting > FrameBuffer::HeaderSize);
    QDeadlineTimer deadline(5000);
    // Polls in 100 ms steps for up to 5 s; any data in that time fails the test, and the loop ends
    // once the server closes.
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.waitForReadyRead(100))
            QFAIL("an idle connection got more than its greeting");
    }
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
}

void TestRpcServer::idleClientsYieldToWaitingOnes()
{
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.port = 0;
    // Only two connection slots and a 100 ms idle limit while others wait: once two silent clients
    // fill both slots, a third client's arrival should make the server drop one of them.
    options.maxConnections = 2;
    options.idleWhileOthersWait = 100ms;
    InProcessRpcServer server(m_registry, options);
    QVERIFY2(server.isListening(), qPrintable(server.error()));

    // Two clients greet and then hold every worker in silence.
    std::array<QTcpSocket, 2> silent;
    for (QTcpSocket &socket : silent) {
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(3000));
        socket.write(RpcMessage::hello().toFrame());
        QVERIFY(socket.waitForReadyRead(3000));
        socket.readAll();
    }
    ServerConnection connection;
    connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    connection.setParam(ServerConnection::portKey(), QString::number(server.port()));
    // A 5 s reply timeout lets the call wait out the 100 ms before a slot frees.
    connection.setReplyTimeout(5s);
    connection.open();
    TServerMethods1Client proxy(&connection);
    QCOMPARE(proxy.EchoString(u"sıradaki"_s), u"sıradaki"_s);
    // waitForReadyRead(10) lets each socket notice a close so its state updates; at least one
    // silent client must have been dropped.
    QVERIFY(QTest::qWaitFor([&] {
        return std::any_of(silent.begin(), silent.end(), [](QTcpSocket &socket) {
            socket.waitForReadyRead(10);
            return socket.state() != QAbstractSocket::ConnectedState;
        });
    }));
}

void TestRpcServer::abruptDisconnectsLeaveTheServerServing()
{
    const QByteArray frame = executeFrame(u"EchoString"_s, {RpcValue::fromText(u"x"_s)});
    // Cuts of nothing, 2 bytes, 4 bytes, all but the last byte and the whole frame, each ended by
    // abort rather than a clean close. A normal exchange afterwards must still echo "x".
    for (int cut : {0, 2, 4, int(frame.size()) - 1, int(frame.size())}) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server->port());
        QVERIFY(socket.waitForConnected(3000));
        socket.write(frame.left(cut));
        socket.waitForBytesWritten(1000);
        socket.abort();
    }
    const Answer answer = exchangeRaw(m_server->port(), frame);
    QVERIFY(answer.reply);
    // value(1) yields a default when absent, so a short reply fails the comparison instead of
    // indexing out of range.
    QCOMPARE(answer.reply->values.value(1).text, u"x"_s);
}

void TestRpcServer::manyClientsAtOnce()
{
    // A silent client holds its worker; everybody else is still served.
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, m_server->port());
    QVERIFY(silent.waitForConnected(3000));

    const quint16 port = m_server->port();
    QList<int> ids(60);
    std::iota(ids.begin(), ids.end(), 0);
    QThreadPool pool;
    // 60 jobs on 30 threads, each job making five fresh connections, 300 calls in all.
    pool.setMaxThreadCount(30);
    const QList<QString> results = QtConcurrent::blockingMapped(&pool, ids, [port](int id) {
        QString out;
        for (int round = 0; round < 5; ++round) {
            ServerConnection connection;
            connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
            connection.setParam(ServerConnection::portKey(), QString::number(port));
            try {
                connection.open();
                TServerMethods1Client proxy(&connection);
                // Only the last round's reply is kept in out.
                out = proxy.ReverseString(u"istemci-%1"_s.arg(id));
            } catch (const std::exception &e) {
                // An exception becomes the job's result string, so the later comparison shows its
                // text.
                return QString::fromUtf8(e.what());
            }
        }
        return out;
    });
    // blockingMapped keeps input order, so results.at(id) is the reply to id.
    for (int id : ids) {
        QString expected = u"istemci-%1"_s.arg(id);
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(results.at(id), expected);
    }
}

// Rows give arguments, whether parsing succeeds, and the expected port and listen address; in
// failing rows those last two are unused.
void TestRpcServer::optionsFromTheCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint16>("port");
    QTest::addColumn<QString>("listen");

    // Extra words and --db are accepted, and the defaults are port 9090 on any address.
    QTest::newRow("defaults") << QStringList{u"serve"_s, u"--db"_s, u"x.sqlite"_s} << true << quint16(9090)
                              << QHostAddress(QHostAddress::Any).toString();
    QTest::newRow("port and address") << QStringList{u"--port"_s, u"9191"_s, u"--listen=127.0.0.1"_s} << true
                                      << quint16(9191) << u"127.0.0.1"_s;
    QTest::newRow("port = form") << QStringList{u"--port=0"_s} << true << quint16(0)
                                 << QHostAddress(QHostAddress::Any).toString();
    QTest::newRow("port missing") << QStringList{u"--port"_s} << false << quint16(0) << QString();
    // 70000 does not fit a port number, which tops out at 65535.
    QTest::newRow("port too big") << QStringList{u"--port"_s, u"70000"_s} << false << quint16(0) << QString();
    QTest::newRow("bad address") << QStringList{u"--listen"_s, u"host.example"_s} << false << quint16(0) << QString();
    QTest::newRow("tiny frame cap") << QStringList{u"--max-frame=10"_s} << false << quint16(0) << QString();
}

void TestRpcServer::optionsFromTheCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QFETCH(quint16, port);
    QFETCH(QString, listen);

    RpcServerOptions options;
    QString error;
    QCOMPARE(RpcServerOptions::parse(args, &options, &error), ok);
    // An error message must be set exactly when parsing fails.
    QCOMPARE(error.isEmpty(), ok);
    if (ok) {
        QCOMPARE(options.port, port);
        QCOMPARE(options.listenAddress.toString(), listen);
    }
}

// No GUI is needed; a core application supplies the event loop that qWaitFor spins.
QTEST_GUILESS_MAIN(TestRpcServer)
#include "tst_rpcserver.moc"
