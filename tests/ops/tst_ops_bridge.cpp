// The distributor's books over the admin web server, against the real program: nothing without the
// token (and nothing of a body read before it is checked), a file with problems changes nothing, a
// good one loads, and the orders are taken and confirmed one by one. The public web host has none
// of it.
#include "support/ProgramRun.h"
#include "support/ServedProcess.h"
#include "support/StandinFixture.h"
#include "support/StandinProcess.h"

#include "storage/Sql.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The default bearer for every request below. It is also written to the token file the server
// reads. At 32 bytes it is longer than the 24 that the second test expects the program to demand.
const QByteArray token = "0123456789abcdef0123456789abcdef";

// Status 0 with an empty body means no connection was made or no status line came back.
struct Answer
{
    int status = 0;
    QByteArray body;
};

// One request on its own connection, read until the server closes it.
Answer request(quint16 port, const QByteArray &method, const QByteArray &path, const QByteArray &body = {},
               const QByteArray &bearer = token, const QByteArray &extraHeaders = {})
{
    // The whole exchange blocks on a fresh socket, so each call stands alone and leaves nothing
    // open for the next one.
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, port);
    if (!socket.waitForConnected(10000))
        return {};
    // "Connection: close" makes the server end the connection after its answer, which is what ends
    // the read loop below. Extra headers go in before Authorization.
    QByteArray head = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders;
    // An empty bearer sends no Authorization header at all, which is how the tests ask without a
    // token.
    if (!bearer.isEmpty())
        head += "Authorization: Bearer " + bearer + "\r\n";
    // A caller that announces its own length, such as the 200 MB at the first POST, gets no real
    // one added. The server is promised a body that never comes, so a prompt answer shows it
    // decided before reading.
    if (!extraHeaders.contains("Content-Length"))
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    socket.write(head + "\r\n" + body);
    QByteArray answer;
    // One 60 s deadline covers the whole read, so a server that never closes costs at most that
    // long.
    QDeadlineTimer deadline(60000);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(int(deadline.remainingTime()));
        answer += socket.readAll();
    }
    // Bytes that arrived between the last wait and the disconnect are only picked up here.
    answer += socket.readAll();
    const qsizetype split = answer.indexOf("\r\n\r\n");
    // "HTTP/1.1 " is nine bytes, so mid(9, 3) gives "200" from "HTTP/1.1 200 OK". An empty answer
    // gives 0. The body is whatever follows the first blank line, and chunked encoding is not
    // undone.
    return {answer.mid(9, 3).toInt(), split < 0 ? QByteArray() : answer.mid(split + 4)};
}

} // namespace

class TestOpsBridge : public QObject
{
    Q_OBJECT

private slots:
    void booksLoadAndTakeOrdersWithTheToken();
    void tokenNeedsTheAdminAddress();
};

void TestOpsBridge::booksLoadAndTakeOrdersWithTheToken()
{
    StandinFixture fixture(u"sqlite"_s);
    QTemporaryDir dir;
    const QString tokenFile = dir.filePath(u"bridge.token"_s);
    QFile file(tokenFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The trailing newline is left as an editor would leave it. The test passes only if the server
    // still accepts the token.
    file.write(token + '\n');
    file.close();
    const quint16 admin = StandinProcess::freePort();
    const quint16 web = StandinProcess::freePort();
    // Both ports are passed, so the same process serves the admin routes on one port and the
    // public pages on the other. Both are checked at the end.
    ServedProcess server(fixture.databaseUrl(), {u"--admin-port=%1"_s.arg(admin), u"--http-port=%1"_s.arg(web),
                                                 u"--bridge-token-file=%1"_s.arg(tokenFile)});
    QVERIFY2(server.port() != 0, qPrintable(server.log()));
    // Counts rows straight from the fixture's database, the same one the server was given, so the
    // checks see what the server committed.
    const auto count = [&fixture](const QString &sql) {
        Sql query(fixture.storage().database().connection(), sql);
        return Sql::scalar(query).toLongLong();
    };
    const QByteArray good = "STOKKODU;ADI;LISTEFIYAT\r\nWEB-1;WEB PARCA;10,5\r\nWEB-2;WEB PARCA 2;20\r\n";

    // Without the token, or with another, nothing: the announced 200 MB body is never read.
    for (const QByteArray &bearer : QList<QByteArray>{{}, "wrong-token-wrong-token-wrong", token + 'x'}) {
        const Answer refused = request(admin, "POST", "/import/products", {}, bearer, "Content-Length: 209715200\r\n");
        QCOMPARE(refused.status, 401);
    }
    QCOMPARE(request(admin, "GET", "/orders/new", {}, QByteArray()).status, 401);
    QCOMPARE(count(u"SELECT COUNT(*) FROM products WHERE code LIKE 'WEB-%'"_s), 0);

    // A file with a bad row: 422, the row named, nothing changed.
    const Answer bad = request(admin, "POST", "/import/products", good + "WEB-3;X;on\r\n");
    QCOMPARE(bad.status, 422);
    const QJsonObject report = QJsonDocument::fromJson(bad.body).object();
    QCOMPARE(report.value(u"ok"_s).toBool(), false);
    QCOMPARE(report.value(u"problems"_s).toArray().first().toObject().value(u"line"_s).toInt(), 4);
    QCOMPARE(report.value(u"problems"_s).toArray().first().toObject().value(u"column"_s).toString(), u"LISTEFIYAT"_s);
    // The two good rows were refused with the bad one: the file is taken whole or not at all.
    QCOMPARE(count(u"SELECT COUNT(*) FROM products WHERE code LIKE 'WEB-%'"_s), 0);

    const Answer loaded = request(admin, "POST", "/import/products", good);
    QCOMPARE(loaded.status, 200);
    QCOMPARE(QJsonDocument::fromJson(loaded.body).object().value(u"added"_s).toInt(), 2);
    QCOMPARE(count(u"SELECT COUNT(*) FROM products WHERE code LIKE 'WEB-%'"_s), 2);
    // Loading the same rows again as a dry run reports both unchanged. The row count is not
    // checked again here.
    const Answer trial = request(admin, "POST", "/import/products?dry-run=1", good);
    QCOMPARE(QJsonDocument::fromJson(trial.body).object().value(u"unchanged"_s).toInt(), 2);

    // The orders are taken, then confirmed one by one.
    const qint64 waiting = count(u"SELECT COUNT(*) FROM orders WHERE transferred = 0"_s);
    QVERIFY(waiting > 1);
    const Answer orders = request(admin, "GET", "/orders/new");
    QCOMPARE(orders.status, 200);
    const QJsonArray list = QJsonDocument::fromJson(orders.body).array();
    QCOMPARE(list.size(), waiting);
    // The order number is read as a JSON number and turned back into text for the path.
    const QByteArray first = QByteArray::number(list.first().toObject().value(u"SIPARISNO"_s).toInt());
    QCOMPARE(request(admin, "POST", "/orders/" + first + "/transferred").status, 200);
    QCOMPARE(QJsonDocument::fromJson(request(admin, "GET", "/orders/new").body).array().size(), waiting - 1);
    // The path parts are checked in turn: a non-number gives 400, an unknown order 404, and GET on
    // a POST-only route 405.
    QCOMPARE(request(admin, "POST", "/orders/abc/transferred").status, 400);
    QCOMPARE(request(admin, "POST", "/orders/99999999/transferred").status, 404);
    QCOMPARE(request(admin, "GET", "/orders/" + first + "/transferred").status, 405);

    // The public web host knows none of these pages.
    QCOMPARE(request(web, "POST", "/import/products", good).status, 404);
    QCOMPARE(request(web, "GET", "/orders/new").status, 404);
}

// Both runs use "check", which validates without serving. Each is expected to end with exit code 2
// and say why.
void TestOpsBridge::tokenNeedsTheAdminAddress()
{
    StandinFixture fixture(u"sqlite"_s);
    QTemporaryDir dir;
    QFile file(dir.filePath(u"short.token"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("short\n");
    file.close();
    const ProgramRun withoutAdmin =
        ProgramRun::server({u"check"_s, u"--db"_s, fixture.databaseUrl(), u"--bridge-token-file"_s, file.fileName()});
    QCOMPARE(withoutAdmin.exitCode, 2);
    QVERIFY2(withoutAdmin.output.contains(u"needs --admin-port"_s), qPrintable(withoutAdmin.output));
    // Here the admin port is given, so the remaining complaint is the five-byte token.
    const ProgramRun shortToken = ProgramRun::server({u"check"_s, u"--db"_s, fixture.databaseUrl(), u"--admin-port"_s,
                                                      u"9199"_s, u"--bridge-token-file"_s, file.fileName()});
    QCOMPARE(shortToken.exitCode, 2);
    QVERIFY2(shortToken.output.contains(u"at least 24"_s), qPrintable(shortToken.output));
}

QTEST_GUILESS_MAIN(TestOpsBridge)
#include "tst_ops_bridge.moc"
