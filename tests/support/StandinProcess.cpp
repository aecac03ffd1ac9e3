/*
 * Drives the orvane-server program named by ORVANE_SERVER as a child process for tests. One-shot
 * commands (init-demo, admin commands, signing-key) run to completion, while start launches the
 * serve command on two freshly probed local ports and polls until both accept connections. All
 * commands work on the demo.sqlite file inside the object's temporary folder, so init must succeed
 * before start or admin have a database to use. Failures leave the command line and the child's
 * standard error in m_error. stop, also called by the destructor and by start, ends the server.
 */
#include "support/StandinProcess.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <csignal>

#include <sys/prctl.h>

using namespace Qt::StringLiterals;

StandinProcess::StandinProcess() = default;

StandinProcess::~StandinProcess()
{
    stop();
}

QString StandinProcess::program()
{
    return qEnvironmentVariable("ORVANE_SERVER");
}

// Binding port 0 lets the system pick an unused port. The probe closes when it goes out of scope,
// so the number comes back unbound for the server to take.
quint16 StandinProcess::freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Waits up to two minutes. A timeout, a crash or a non-zero exit code all count as failure, and
// the error reads as the command line followed by the child's standard error.
bool StandinProcess::run(const QStringList &arguments)
{
    QProcess process;
    process.start(program(), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = arguments.join(u' ') + u": "_s + QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    return true;
}

bool StandinProcess::init(int products)
{
    if (program().isEmpty()) {
        m_error = u"ORVANE_SERVER is not set"_s;
        return false;
    }
    return run({u"init-demo"_s, u"--db"_s, database(), u"--products"_s, QString::number(products), u"--signing-dir"_s,
                m_dir.filePath(u"demo-signing"_s)});
}

bool StandinProcess::admin(const QStringList &arguments)
{
    QStringList all = arguments;
    // The database option goes after the caller's arguments, so {"register", ...} becomes register
    // ... --db <folder>/demo.sqlite.
    all << u"--db"_s << database();
    return run(all);
}

bool StandinProcess::signingKey(const QString &folder, QString *error)
{
    QProcess process;
    process.start(program(), {u"signing-key"_s, u"--out"_s, folder});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        *error = QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    return true;
}

bool StandinProcess::start(const Options &options)
{
    // Stopping first lets start be called again to restart the server on new ports.
    stop();
    m_port = freePort();
    m_httpPort = freePort();
    QStringList arguments = {u"serve"_s,
                             u"--db"_s,
                             database(),
                             u"--listen"_s,
                             u"127.0.0.1"_s,
                             u"--port"_s,
                             QString::number(m_port),
                             u"--http-port"_s,
                             QString::number(m_httpPort)};
    if (!options.packagePath.isEmpty())
        arguments << u"--package"_s << options.packagePath;
    if (options.testPayments)
        arguments << u"--test-payments"_s;
    // An empty key keeps the server from falling back on the build's demo key.
    arguments << u"--signing-key="_s + options.signingKey;
    // The server's standard error shows up in the test's own output, while its standard output
    // stays in the QProcess.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies must not leave its server holding the runner's output pipe open.
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_server.start(program(), arguments);
    if (!m_server.waitForStarted(10000)) {
        m_error = m_server.errorString();
        return false;
    }
    const auto listening = [](quint16 port) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(200);
    };
    // Each probe waits at most 200 ms. The predicate also turns true once the server has exited,
    // so a server that dies early fails at once instead of after the full minute. The state check
    // after the wait tells the two outcomes apart.
    if (!QTest::qWaitFor(
            [&] { return m_server.state() != QProcess::Running || (listening(m_port) && listening(m_httpPort)); },
            60000) ||
        m_server.state() != QProcess::Running) {
        m_error = u"orvane-server did not start listening"_s;
        return false;
    }
    return true;
}

void StandinProcess::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // terminate asks the server to exit with SIGTERM on this platform. The server is killed only
    // if it has not ended within five seconds.
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

Deployment StandinProcess::deployment() const
{
    Deployment d;
    d.setCompanyDomain(u"127.0.0.1"_s);
    d.setCompanyWebsite(u"127.0.0.1"_s);
    d.setWebPort(m_httpPort);
    d.setSecureScheme(u"http"_s);
    d.setServerPort(m_port);
    d.setMakerBaseUrl(u"http://127.0.0.1:"_s + QString::number(m_httpPort));
    return d;
}
