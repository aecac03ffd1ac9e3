// The web host's HTTP server as a client on the network meets it: every malformed, oversized or
// ambiguous request gets its status and nothing else, a slow one is cut off at its deadline, and an
// address cannot take every connection.
#include "listener/DescriptorBudget.h"
#include "web/HttpServer.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Sends raw bytes and reads until the server closes (or a deadline passes); the server runs on this
// thread's event loop meanwhile.
QByteArray exchange(quint16 port, const QByteArray &bytes)
{
    QTcpSocket socket;
    QByteArray answer;
    QEventLoop loop;
    // The whole request goes out in a single write once the connection is up, so rows such as "two
    // requests in one write" reach the server together instead of as separate exchanges.
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(bytes); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { answer += socket.readAll(); });
    // The wait ends when the server closes or on any socket error, so a refused or reset
    // connection does not hang the test.
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    // A 20-second cap ends the wait for a server that never closes, and the answer then holds
    // whatever arrived before it.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    socket.connectToHost(u"127.0.0.1"_s, port);
    loop.exec();
    // Bytes can still be buffered after the last readyRead, for instance when data and the close
    // arrive together, so they are collected here before returning.
    return answer + socket.readAll();
}

// Each "HTTP/1.1 " line up to its CRLF is one answer's status line, so two pipelined answers give
// two entries in order. The route bodies ("hello", the /form echo) never contain that text, so
// they add no false entries.
QList<QByteArray> statusLines(const QByteArray &answer)
{
    QList<QByteArray> lines;
    for (qsizetype at = answer.indexOf("HTTP/1.1 "); at >= 0; at = answer.indexOf("HTTP/1.1 ", at + 1))
        lines.append(answer.mid(at, answer.indexOf("\r\n", at) - at));
    return lines;
}

// Builds count distinct lines "X-0: a", "X-1: a" and so on, for example 200 lines of 8 to 10 bytes
// each for the "many headers" row.
QByteArray headersOf(int count)
{
    QByteArray headers;
    for (int i = 0; i < count; ++i)
        headers += "X-" + QByteArray::number(i) + ": a\r\n";
    return headers;
}

} // namespace

// Qt Test calls init before every test function, so each slot gets a new server with the same
// options and routes.
class TestHttpServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void requests_data();
    void requests();
    void headAnswersWithoutBody();
    void slowHeadIsCutOff();
    void silentConnectionCloses();
    void connectionsPerAddressAreCapped();

private:
    // Assigning the next server in init destroys the previous one, so no listener or connection
    // carries over between test functions.
    std::unique_ptr<HttpServer> m_server;
};

void TestHttpServer::init()
{
    HttpServer::Options options;
    // The 1024-byte body limit is far below the 314572800 bytes declared in the "declared body too
    // large" row.
    options.limits.maxBodySize = 1024;
    // The 500 ms limit on a head is what slowHeadIsCutOff and silentConnectionCloses wait out,
    // well within their 20-second checks.
    options.headTimeout = 500ms;
    options.requestTimeout = 2s;
    // The limit of 3 matches the three held sockets in connectionsPerAddressAreCapped, so the
    // fourth connection is the one refused.
    options.maxPerAddress = 3;
    // The rows check that this header is added to every answer, including a 404.
    options.headers = {{"X-Content-Type-Options", "nosniff"}};
    m_server = std::make_unique<HttpServer>(options);
    // "/" takes only GET, yet the 405 rows expect "Allow: GET, HEAD", so HEAD is answered wherever
    // GET is; headAnswersWithoutBody relies on this.
    m_server->route(u"/"_s, HttpServer::Get, [](const WebRequest &) { return WebResponse("text/plain", "hello"); });
    // Echoes method, body size and the decoded "a" query item. For example, a POST with a 7-byte
    // body and a=%C4%B0 gives "POST 7 İ".
    m_server->route(u"/form"_s, HttpServer::Get | HttpServer::Post, [](const WebRequest &request) {
        return WebResponse("text/plain", request.method + ' ' + QByteArray::number(request.body.size()) + ' ' +
                                             request.query.queryItemValue(u"a"_s).toUtf8());
    });
    // Port 0 lets the system choose a free port, and each test reads it back through serverPort().
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
}

void TestHttpServer::requests_data()
{
    // Each row gives a raw request, the exact status lines expected in order, and a substring the
    // answer must contain. An empty substring checks nothing beyond the statuses.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<QByteArray>>("statuses");
    QTest::addColumn<QByteArray>("contains");
    // Connection: close ends the exchange right after the answer. Rows without it depend on the
    // server closing the connection itself.
    const QByteArray close = "Connection: close\r\n";
    QTest::newRow("get") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n" + close + "\r\n")
                         << QList<QByteArray>{"HTTP/1.1 200 OK"} << QByteArray("\r\n\r\nhello");
    QTest::newRow("every answer carries the host's headers")
        << QByteArray("GET /nowhere HTTP/1.1\r\nHost: a\r\n\r\n") << QList<QByteArray>{"HTTP/1.1 404 Not Found"}
        << QByteArray("X-Content-Type-Options: nosniff");
    QTest::newRow("form with body and query")
        << QByteArray("POST /form?a=%C4%B0 HTTP/1.1\r\nHost: a\r\nContent-Length: 7\r\n" + close + "\r\nx=1&y=2")
        << QList<QByteArray>{"HTTP/1.1 200 OK"} << QByteArray("POST 7 İ");
    // Two pipelined requests get two answers in order. The second hits /form with no body, which
    // gives "GET 0".
    QTest::newRow("two requests in one write")
        << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n\r\nGET /form HTTP/1.1\r\nHost: a\r\n" + close + "\r\n")
        << QList<QByteArray>{"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"} << QByteArray("GET 0");
    // HTTP/1.0 is accepted without Host, unlike the HTTP/1.1 row further down, and its answer
    // carries Connection: close.
    QTest::newRow("HTTP/1.0 without host") << QByteArray("GET / HTTP/1.0\r\n\r\n")
                                           << QList<QByteArray>{"HTTP/1.1 200 OK"} << QByteArray("Connection: close");
    // Each of the five methods becomes its own row, named after the method.
    for (const QByteArray method : {"PUT", "DELETE", "PATCH", "OPTIONS", "CONNECT"})
        QTest::newRow(method.constData())
            << QByteArray(method + " / HTTP/1.1\r\nHost: a\r\n" + close + "\r\n")
            << QList<QByteArray>{"HTTP/1.1 405 Method Not Allowed"} << QByteArray("Allow: GET, HEAD");
    QTest::newRow("POST where only GET is taken")
        << QByteArray("POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n")
        << QList<QByteArray>{"HTTP/1.1 405 Method Not Allowed"} << QByteArray();
    // Two Content-Length fields are refused even when their values agree.
    QTest::newRow("two lengths") << QByteArray("POST /form HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n"
                                               "Content-Length: 3\r\n\r\nabc")
                                 << QList<QByteArray>{"HTTP/1.1 400 Bad Request"} << QByteArray();
    QTest::newRow("length and chunked") << QByteArray("POST /form HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n"
                                                      "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n")
                                        << QList<QByteArray>{"HTTP/1.1 400 Bad Request"} << QByteArray();
    // Chunked bodies alone are answered 501, while chunked together with a length is a 400 (see
    // the row above).
    QTest::newRow("chunked") << QByteArray("POST /form HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"
                                           "3\r\nabc\r\n0\r\n\r\n")
                             << QList<QByteArray>{"HTTP/1.1 501 Not Implemented"} << QByteArray();
    QTest::newRow("malformed length") << QByteArray("POST /form HTTP/1.1\r\nHost: a\r\nContent-Length: -3\r\n\r\n")
                                      << QList<QByteArray>{"HTTP/1.1 400 Bad Request"} << QByteArray();
    // Refused by its declared length: the client is told at once instead of after sending it all.
    QTest::newRow("declared body too large")
        << QByteArray("POST /form HTTP/1.1\r\nHost: a\r\nContent-Length: 314572800\r\nExpect: 100-continue\r\n\r\n")
        << QList<QByteArray>{"HTTP/1.1 413 Content Too Large"} << QByteArray();
    QTest::newRow("one large header") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nX-Big: " + QByteArray(20000, 'a') +
                                                    "\r\n\r\n")
                                      << QList<QByteArray>{"HTTP/1.1 431 Request Header Fields Too Large"}
                                      << QByteArray();
    // The 200 lines come to under 2000 bytes, far less than the single 20000-byte header above,
    // yet the answer is still 431.
    QTest::newRow("many headers") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n" + headersOf(200) + "\r\n")
                                  << QList<QByteArray>{"HTTP/1.1 431 Request Header Fields Too Large"} << QByteArray();
    // Refused before the line ends: a megabyte of address is not waited for.
    QTest::newRow("long address") << QByteArray("GET /?q=" + QByteArray(1024 * 1024, 'a'))
                                  << QList<QByteArray>{"HTTP/1.1 414 URI Too Long"} << QByteArray();
    // Lines ending in a bare LF are not accepted in place of CRLF.
    QTest::newRow("bare line feeds") << QByteArray("GET / HTTP/1.1\nHost: a\n\n")
                                     << QList<QByteArray>{"HTTP/1.1 400 Bad Request"} << QByteArray();
    // A header continued on a line that starts with a space is refused rather than joined to the
    // previous one.
    QTest::newRow("folded header") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nX: a\r\n b\r\n\r\n")
                                   << QList<QByteArray>{"HTTP/1.1 400 Bad Request"} << QByteArray();
    QTest::newRow("space before colon") << QByteArray("GET / HTTP/1.1\r\nHost : a\r\n\r\n")
                                        << QList<QByteArray>{"HTTP/1.1 400 Bad Request"} << QByteArray();
    QTest::newRow("HTTP/1.1 without host")
        << QByteArray("GET / HTTP/1.1\r\n\r\n") << QList<QByteArray>{"HTTP/1.1 400 Bad Request"} << QByteArray();
    QTest::newRow("two hosts") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n")
                               << QList<QByteArray>{"HTTP/1.1 400 Bad Request"} << QByteArray();
    QTest::newRow("HTTP/2.0") << QByteArray("GET / HTTP/2.0\r\nHost: a\r\n\r\n")
                              << QList<QByteArray>{"HTTP/1.1 505 HTTP Version Not Supported"} << QByteArray();
    // The length of 15 is given explicitly because the bytes contain zeros. They end in CRLF CRLF
    // but start with no request line.
    QTest::newRow("not HTTP") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15)
                              << QList<QByteArray>{"HTTP/1.1 400 Bad Request"} << QByteArray();
    // The answer to a refused request is the last one on the connection: what follows is not read
    // as a request of its own.
    QTest::newRow("nothing after a refusal")
        << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\nGET / HTTP/1.1\r\nHost: a\r\n\r\n")
        << QList<QByteArray>{"HTTP/1.1 400 Bad Request"} << QByteArray("Connection: close");
}

void TestHttpServer::requests()
{
    QFETCH(QByteArray, request);
    QFETCH(QList<QByteArray>, statuses);
    QFETCH(QByteArray, contains);
    const QByteArray answer = exchange(m_server->serverPort(), request);
    // The list comparison is exact, so any extra answer, such as one to a request after a refusal,
    // fails the row.
    QCOMPARE(statusLines(answer), statuses);
    // On failure, the first 2000 bytes of the answer are printed to show what came back.
    QVERIFY2(answer.contains(contains), answer.left(2000).constData());
}

void TestHttpServer::headAnswersWithoutBody()
{
    // The HEAD answer must be followed directly by the GET answer in the same stream.
    const QByteArray answer =
        exchange(m_server->serverPort(),
                 "HEAD / HTTP/1.1\r\nHost: a\r\n\r\nGET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    // The length is the GET answer's, yet no body follows: the next answer starts right after the head.
    QCOMPARE(statusLines(answer), (QList<QByteArray>{"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"}));
    // Searching from offset 1 skips the first status line and finds the start of the second
    // answer.
    const qsizetype second = answer.indexOf("HTTP/1.1 200", 1);
    QVERIFY(answer.left(second).contains("Content-Length: 5\r\n"));
    QVERIFY(answer.left(second).endsWith("\r\n\r\n"));
    // Only the GET answer ends in the five-byte body "hello".
    QVERIFY(answer.endsWith("\r\n\r\nhello"));
}

void TestHttpServer::slowHeadIsCutOff()
{
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, m_server->serverPort());
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    // The head never gets its closing blank line, so the request stays incomplete until the
    // server's head deadline passes.
    socket.write("GET / HTTP/1.1\r\nHost: a\r\n");
    QByteArray answer;
    // Reading inside the polled condition keeps every byte that arrives before the socket drops to
    // unconnected.
    QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll(), socket.state() == QAbstractSocket::UnconnectedState), 20000);
    answer += socket.readAll();
    QCOMPARE(statusLines(answer), QList<QByteArray>{"HTTP/1.1 408 Request Timeout"});
    // After cutting the connection off, the server's own count of open connections returns to
    // zero.
    QTRY_COMPARE(m_server->openConnections(), 0);
}

void TestHttpServer::silentConnectionCloses()
{
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, m_server->serverPort());
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    // Connecting without sending anything must still end in a close from the server.
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 20000);
    // A connection that never sent a byte gets no answer at all, not even a 408.
    QVERIFY(socket.readAll().isEmpty());
}

void TestHttpServer::connectionsPerAddressAreCapped()
{
    // The process-wide descriptor count is taken before the test so it can be compared once every
    // connection is gone.
    const int before = DescriptorBudget::instance().inUse();
    std::vector<std::unique_ptr<QTcpSocket>> held;
    // Three sockets equal the per-address limit set in init.
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(u"127.0.0.1"_s, m_server->serverPort());
    }
    // Waiting until the server counts all three makes the next connection the fourth one.
    QTRY_COMPARE(m_server->openConnections(), 3);
    // The fourth connection from the same address gets 503 and is closed, which lets exchange
    // return.
    QCOMPARE(statusLines(exchange(m_server->serverPort(), "GET / HTTP/1.1\r\nHost: a\r\n\r\n")),
             QList<QByteArray>{"HTTP/1.1 503 Service Unavailable"});
    // Destroying the sockets closes their connections.
    held.clear();
    QTRY_COMPARE(m_server->openConnections(), 0);
    // Refused and closed connections have handed back every descriptor they took.
    QCOMPARE(DescriptorBudget::instance().inUse(), before);
    // Once the held connections are closed, the address is served again.
    QCOMPARE(statusLines(exchange(m_server->serverPort(), "GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n")),
             QList<QByteArray>{"HTTP/1.1 200 OK"});
}

QTEST_GUILESS_MAIN(TestHttpServer)
#include "tst_httpserver.moc"
