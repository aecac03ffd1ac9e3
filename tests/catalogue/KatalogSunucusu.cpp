/*
 * Runs the server program named by ORVANE_SERVER for tests. baslat first runs it once with
 * init-demo to build a database of the given size, then keeps it running with serve on two free
 * loopback ports and waits until both accept connections. dagitim describes that server to the
 * client and is only meaningful after baslat succeeds. sebep holds the text of the last failure,
 * and the destructor stops the server.
 */
#include "KatalogSunucusu.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

quint16 bosPort()
{
    // Port 0 lets the system pick a free port; the listener closes when deneme goes out of scope,
    // so the port is free again for the server.
    QTcpServer deneme;
    deneme.listen(QHostAddress::LocalHost, 0);
    return deneme.serverPort();
}

QString program()
{
    return qEnvironmentVariable("ORVANE_SERVER");
}

} // namespace

KatalogSunucusu::~KatalogSunucusu()
{
    durdur();
}

bool KatalogSunucusu::calistir(const QStringList &argumanlar)
{
    QProcess islem;
    islem.start(program(), argumanlar);
    // Fails on a 120 s timeout, a crash or a nonzero exit code; sebep then gets the arguments and
    // the program's standard error.
    if (!islem.waitForFinished(120000) || islem.exitStatus() != QProcess::NormalExit || islem.exitCode() != 0) {
        sebep = argumanlar.join(u' ') + u": "_s + QString::fromUtf8(islem.readAllStandardError());
        return false;
    }
    return true;
}

bool KatalogSunucusu::baslat(int urunAdedi)
{
    if (program().isEmpty()) {
        sebep = u"ORVANE_SERVER is not set"_s;
        return false;
    }
    if (!calistir({u"init-demo"_s, u"--db"_s, veritabani(), u"--products"_s, QString::number(urunAdedi),
                   u"--signing-dir"_s, dizin.filePath(u"signing"_s)}))
        return false;
    port = bosPort();
    webPort = bosPort();
    // The server's standard error goes to the test's own.
    sunucu.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sunucu.start(program(), {u"serve"_s, u"--db"_s, veritabani(), u"--listen"_s, u"127.0.0.1"_s, u"--port"_s,
                             QString::number(port), u"--http-port"_s, QString::number(webPort)});
    if (!sunucu.waitForStarted(10000)) {
        sebep = sunucu.errorString();
        return false;
    }
    // One 20 s deadline covers both ports: each try waits 200 ms to connect and 50 ms between
    // tries, and a server that has exited fails at once.
    const QDeadlineTimer sinir(20000);
    for (quint16 p : {port, webPort}) {
        for (;;) {
            QTcpSocket yoklama;
            yoklama.connectToHost(QHostAddress::LocalHost, p);
            if (yoklama.waitForConnected(200))
                break;
            if (sinir.hasExpired() || sunucu.state() != QProcess::Running) {
                sebep = u"orvane-server did not start listening"_s;
                return false;
            }
            QThread::msleep(50);
        }
    }
    return true;
}

void KatalogSunucusu::durdur()
{
    if (sunucu.state() == QProcess::NotRunning)
        return;
    sunucu.terminate();
    // Asks the process to end first and kills it only if it has not finished within 5 s.
    if (!sunucu.waitForFinished(5000)) {
        sunucu.kill();
        sunucu.waitForFinished(5000);
    }
}

// Points the client at the loopback address over plain http, with the two ports baslat chose.
Deployment KatalogSunucusu::dagitim() const
{
    Deployment d;
    d.setCompanyDomain(u"127.0.0.1"_s);
    d.setCompanyWebsite(u"127.0.0.1"_s);
    d.setWebPort(webPort);
    d.setSecureScheme(u"http"_s);
    d.setServerPort(port);
    return d;
}
