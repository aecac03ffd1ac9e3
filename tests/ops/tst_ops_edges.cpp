// What an attacker on the network can do to a running server, tried against the real program: a
// huge body, slow headers with few descriptors, half-sent frames, one address taking every place,
// a form sent from another site, and files left open to other users by a loose umask. The process
// stays up, its memory stays within its caps and everybody else is still served.
#include "support/ServedProcess.h"
#include "support/StandinProcess.h"

#include "platform/rpc/ServerConnection.h"
#include "server/TServerMethods1Client.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Resident memory of a process, in bytes; -1 when it cannot be read.
qint64 residentBytes(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Sends a request and reads until the server closes or the deadline passes.
QByteArray exchange(quint16 port, const QByteArray &bytes)
{
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, port);
    if (!socket.waitForConnected(10000))
        return {};
    socket.write(bytes);
    QByteArray answer;
    QDeadlineTimer deadline(30000);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(int(deadline.remainingTime()));
        answer += socket.readAll();
    }
    return answer + socket.readAll();
}

QByteArray statusLine(const QByteArray &answer)
{
    return answer.left(answer.indexOf("\r\n"));
}

// An ordinary client's call: EchoString answers before the deadline or the call failed.
bool echoes(quint16 port, const QString &text)
{
    ServerConnection connection;
    connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    connection.setParam(ServerConnection::portKey(), QString::number(port));
    connection.setReplyTimeout(20s);
    try {
        connection.open();
        TServerMethods1Client proxy(&connection);
        return proxy.EchoString(text) == text;
    } catch (const std::exception &failure) {
        qWarning() << "call failed:" << failure.what();
        return false;
    }
}

// A connection that opens from a chosen local address.
std::unique_ptr<QTcpSocket> connectFrom(const QString &local, quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    if (!local.isEmpty())
        socket->bind(QHostAddress(local), 0);
    socket->connectToHost(u"127.0.0.1"_s, port);
    return socket;
}

QByteArray frameHeader(quint32 length)
{
    QByteArray header(4, '\0');
    header[0] = char(length >> 24);
    header[1] = char(length >> 16);
    header[2] = char(length >> 8);
    header[3] = char(length);
    return header;
}

} // namespace

class TestOpsEdges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hugeBodyIsRefusedUnread();
    void slowHeadersCannotEndTheProcess();
    void halfSentFramesStayWithinTheCap();
    void anotherAddressIsServedWhileOneHoldsItsShare();
    void formFromAnotherSiteChangesNothing();
    void filesStayPrivateWhateverTheUmask();

private:
    StandinProcess m_demo; // only its database
};

void TestOpsEdges::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("ORVANE_SERVER"), "ORVANE_SERVER must name the orvane-server program");
    QVERIFY2(m_demo.init(30), qPrintable(m_demo.error()));
    // This test opens more than a thousand connections of its own.
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    QVERIFY2(limit.rlim_cur >= 4096, "the hard descriptor limit is too low for this test");
}

// The body is refused by its declared length: the server never keeps it, however much of it the
// client sends.
void TestOpsEdges::hugeBodyIsRefusedUnread()
{
    const quint16 web = StandinProcess::freePort();
    ServedProcess server(m_demo.database(), {u"--http-port=%1"_s.arg(web)});
    QVERIFY(server.port() != 0);
    QCOMPARE(statusLine(exchange(web, "GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n")), "HTTP/1.1 200 OK");
    const qint64 before = residentBytes(server.pid());

    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, web);
    QVERIFY(socket.waitForConnected(10000));
    socket.write("POST /formmailgonder.aspx HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                 "Content-Length: 314572800\r\n\r\n");
    // Sends on as a careless client would, until the server's answer comes.
    const QByteArray chunk(1024 * 1024, 'a');
    const qint64 longRun = qEnvironmentVariableIsSet("ORVANE_EDGES_LONG") ? 300 : 32;
    QByteArray answer;
    for (qint64 sent = 0; sent < longRun && socket.state() == QAbstractSocket::ConnectedState; ++sent) {
        socket.write(chunk);
        socket.waitForBytesWritten(10000);
        answer += socket.readAll();
    }
    QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll(), answer.contains("\r\n\r\n")), 30000);
    QCOMPARE(statusLine(answer), "HTTP/1.1 413 Content Too Large");
    const qint64 after = residentBytes(server.pid());
    qInfo() << "server memory before" << before / 1024 << "KiB, after" << after / 1024 << "KiB";
    QVERIFY2(after - before < 8 * 1024 * 1024, qPrintable(u"grew by %1 KiB"_s.arg((after - before) / 1024)));
}

// With the descriptor limit at 1,024, more connections than that sending a header line now and then:
// the server refuses what it has no descriptors for, cuts the others off at the deadline, and serves
// ordinary calls and pages afterwards.
void TestOpsEdges::slowHeadersCannotEndTheProcess()
{
    const quint16 web = StandinProcess::freePort();
    ServedProcess server(m_demo.database(),
                         {u"--http-port=%1"_s.arg(web), u"--http-head-timeout=3"_s, u"--http-max-per-address=2000"_s,
                          u"--http-max-connections=2000"_s},
                         {u"prlimit"_s, u"--nofile=1024:1024"_s, u"--"_s});
    QVERIFY2(server.port() != 0, qPrintable(server.log()));
    QVERIFY(server.waitForLog(u"descriptors for connections"_s));

    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 1100; ++i) {
        slow.push_back(connectFrom(QString(), web));
        QObject::connect(slow.back().get(), &QTcpSocket::connected, slow.back().get(),
                         [socket = slow.back().get()] { socket->write("GET / HTTP/1.1\r\nHost: a\r\n"); });
    }
    QTimer drip;
    int lines = 0;
    QObject::connect(&drip, &QTimer::timeout, &drip, [&slow, &lines] {
        for (const auto &socket : slow) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write("X-" + QByteArray::number(lines) + ": a\r\n");
        }
        ++lines;
    });
    drip.start(500);
    const auto open = [&slow] {
        return std::count_if(slow.begin(), slow.end(),
                             [](const auto &socket) { return socket->state() != QAbstractSocket::UnconnectedState; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(open() == 0, 120000);
    drip.stop();
    QVERIFY(server.waitForLog(u"no descriptors left for connections"_s));

    QCOMPARE(statusLine(exchange(web, "GET /ip.php HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n")),
             "HTTP/1.1 200 OK");
    QVERIFY(echoes(server.port(), u"hâlâ burada"_s));
    QVERIFY2(!server.log().contains(u"fatal"_s, Qt::CaseInsensitive), qPrintable(server.log().right(2000)));
}

// Twenty connections each send most of a 3.9 MB frame: only what the per-address cap holds is
// kept, the rest are refused, and the server's memory grows by no more than about the cap.
void TestOpsEdges::halfSentFramesStayWithinTheCap()
{
    constexpr qint64 cap = 8 * 1024 * 1024;
    // Under the address sanitizer freed memory is held back for a while, so the server's memory
    // would count every byte it ever read: it reuses what it frees here, as it does without.
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", sanitizer + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0");
    ServedProcess server(m_demo.database(), {u"--max-frame=4194304"_s, u"--max-pending-per-address=%1"_s.arg(cap),
                                             u"--frame-timeout=120"_s});
    qputenv("ASAN_OPTIONS", sanitizer);
    QVERIFY(server.port() != 0);
    QVERIFY(echoes(server.port(), u"önce"_s));
    const qint64 before = residentBytes(server.pid());

    constexpr int senders = 20;
    const QByteArray part = frameHeader(4000000) + QByteArray(3900000, 'x');
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < senders; ++i) {
        sockets.push_back(connectFrom(QString(), server.port()));
        QObject::connect(sockets.back().get(), &QTcpSocket::connected, sockets.back().get(),
                         [socket = sockets.back().get(), &part] { socket->write(part); });
    }
    const auto refused = [&sockets] {
        return std::count_if(sockets.begin(), sockets.end(),
                             [](const auto &socket) { return socket->state() == QAbstractSocket::UnconnectedState; });
    };
    // At most two frames fit within the cap; the others are turned away (all may be, when every one
    // of them has part of its frame in when the cap is reached).
    QTRY_VERIFY_WITH_TIMEOUT(refused() >= senders - 2, 60000);
    const qint64 after = residentBytes(server.pid());
    qInfo() << "server memory before" << before / 1024 << "KiB, after" << after / 1024 << "KiB";
    // Without the cap it would hold all twenty: 78 MB.
    QVERIFY2(after - before < 40 * 1024 * 1024, qPrintable(u"grew by %1 KiB"_s.arg((after - before) / 1024)));
    QVERIFY(echoes(server.port(), u"sonra"_s));
}

// One address fills every place with frames it never finishes; a client from another address is
// served long before those frames would time out.
void TestOpsEdges::anotherAddressIsServedWhileOneHoldsItsShare()
{
    QTcpSocket probe;
    probe.bind(QHostAddress(u"127.0.0.2"_s), 0);
    if (probe.state() != QAbstractSocket::BoundState)
        QSKIP("this machine cannot open connections from 127.0.0.2");
    probe.abort();

    constexpr int places = 32;
    ServedProcess server(m_demo.database(), {u"--max-connections=%1"_s.arg(places),
                                             u"--max-per-address=%1"_s.arg(places), u"--frame-timeout=300"_s});
    QVERIFY(server.port() != 0);
    std::vector<std::unique_ptr<QTcpSocket>> greedy;
    for (int i = 0; i < places; ++i) {
        greedy.push_back(connectFrom(u"127.0.0.2"_s, server.port()));
        // The length and a little of the frame: never idle, never finished.
        QObject::connect(greedy.back().get(), &QTcpSocket::connected, greedy.back().get(),
                         [socket = greedy.back().get()] { socket->write(frameHeader(1000) + "ab"); });
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(greedy.begin(), greedy.end(),
                                         [](const auto &socket) {
                                             return socket->state() == QAbstractSocket::ConnectedState &&
                                                    socket->bytesToWrite() == 0;
                                         }),
                             30000);

    // The frames would keep their places for 300 s; the ordinary call gives up after 20.
    QElapsedTimer served;
    served.start();
    QVERIFY(echoes(server.port(), u"sıradaki müşteri"_s));
    qInfo() << "an ordinary call from another address answered in" << served.elapsed() << "ms";
    QVERIFY(server.waitForLog(u"gives its place to a client of another address"_s));
    const auto stillHeld = std::count_if(greedy.begin(), greedy.end(), [](const auto &socket) {
        return socket->state() == QAbstractSocket::ConnectedState;
    });
    QVERIFY2(stillHeld >= places / 2, qPrintable(QString::number(stillHeld)));
}

// A page of another site that posts the payment form: refused, and no payment is booked; the same
// form from the host's own page books one.
void TestOpsEdges::formFromAnotherSiteChangesNothing()
{
    const quint16 web = StandinProcess::freePort();
    ServedProcess server(m_demo.database(), {u"--http-port=%1"_s.arg(web), u"--test-payments"_s});
    QVERIFY(server.port() != 0);
    const auto payments = [this] {
        const QString name = u"edges-payments"_s;
        int count = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            db.setDatabaseName(m_demo.database());
            if (db.open()) {
                QSqlQuery query(u"SELECT COUNT(*) FROM card_payments"_s, db);
                if (query.next())
                    count = query.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return count;
    };
    const auto post = [web](const QByteArray &origin) {
        const QByteArray body = "carino=2&tutar=1000";
        return exchange(web, "POST /paylora.html HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(web) + "\r\n" +
                                 origin + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    };
    const int before = payments();
    QVERIFY(before >= 0);
    for (const QByteArray &foreign : {QByteArray("Origin: https://evil.example\r\n"), QByteArray("Origin: null\r\n"),
                                      QByteArray("Referer: http://evil.example/pay.html\r\n"),
                                      QByteArray("Origin: http://127.0.0.1:" + QByteArray::number(web + 1) + "\r\n")}) {
        const QByteArray answer = post(foreign);
        QCOMPARE(statusLine(answer), "HTTP/1.1 403 Forbidden");
        QVERIFY(!answer.contains("Ödeme kaydedildi"));
    }
    QCOMPARE(payments(), before);
    const QByteArray own = post("Origin: http://127.0.0.1:" + QByteArray::number(web) + "\r\n");
    QCOMPARE(statusLine(own), "HTTP/1.1 200 OK");
    QVERIFY(own.contains("Ödeme kaydedildi"));
    QCOMPARE(payments(), before + 1);
}

// Run from a shell or cron job with umask 022, the server and its commands still create the database,
// its companions, backups, the mail folder and the mails for their user alone; check warns about older
// files that others may read.
void TestOpsEdges::filesStayPrivateWhateverTheUmask()
{
    QTemporaryDir dir;
    const QStringList loose = {u"sh"_s, u"-c"_s, u"umask 022; exec \"$0\" \"$@\""_s};
    const auto run = [&loose](const QStringList &arguments) {
        QProcess process;
        process.start(loose.first(), loose.mid(1) + QStringList{StandinProcess::program()} + arguments);
        process.waitForFinished(120000);
        return std::make_pair(process.exitCode(), QString::fromUtf8(process.readAll()));
    };
    const QString database = dir.filePath(u"orvane.sqlite"_s);
    const QString mail = dir.filePath(u"mail"_s);
    QCOMPARE(run({u"init-demo"_s, u"--db"_s, database, u"--products"_s, u"20"_s}).first, 0);
    QCOMPARE(run({u"backup"_s, u"--db"_s, database, u"--out"_s, dir.filePath(u"yedek.sqlite"_s)}).first, 0);
    {
        ServedProcess server(database, {u"--mail-folder"_s, mail}, loose);
        QVERIFY(server.port() != 0);
        // A request with a password in it, as the request window sends it: it lands in the folder.
        ServerConnection connection;
        connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
        connection.setParam(ServerConnection::portKey(), QString::number(server.port()));
        qint32 sent = 0;
        try {
            connection.open();
            TServerMethods1Client proxy(&connection);
            sent = proxy.MailGonserCari(u"YENI-BILGISAYAR"_s, u"Şifre Değiştirme İsteği"_s, u"ÇAĞDAŞ OTO"_s,
                                        u"Bağdat Cad. 1"_s, u"Kat 2"_s, u"Kadıköy"_s, u"İstanbul"_s, u"02161234567"_s,
                                        u"02161234568"_s, u"Kadıköy"_s, u"1234567890"_s, u"Şükrü Işık"_s, u"sukru"_s,
                                        u"yeni-şifre"_s, u"sukru@ornek.com.tr"_s, u"Ambar"_s);
        } catch (const std::exception &failure) {
            QFAIL(failure.what());
        }
        QCOMPARE(sent, 1);
    }
    QVERIFY(QFileInfo(mail).isDir());
    QCOMPARE(QDir(mail).entryList(QDir::Files).size(), 1);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString &folder : {dir.path(), mail}) {
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY2(!(file.permissions() & others), qPrintable(file.fileName()));
    }

    QVERIFY(QFile::setPermissions(database, QFile::permissions(database) | QFileDevice::ReadOther));
    const auto [code, report] = run({u"check"_s, u"--db"_s, database, u"--mail-folder"_s, mail});
    QCOMPARE(code, 0);
    QVERIFY2(report.contains(u"WARNING: other users may read %1 (mode 0604)"_s.arg(database)), qPrintable(report));
}

QTEST_MAIN(TestOpsEdges)
#include "tst_ops_edges.moc"
