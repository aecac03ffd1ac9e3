#include "ContentFixture.h"

#include "app/TForm1.h"
#include "listener/InProcessRpcServer.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/tasks/UnhandledError.h"
#include "server/ServerMethodCatalogue.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The listener is created here and moved to m_thread; listening then runs on that thread and
// blocks, so m_port is set by the time the constructor returns.
ConnectionRelay::ConnectionRelay(quint16 target) : m_listener(new QTcpServer), m_target(target)
{
    m_listener->moveToThread(&m_thread);
    // With m_listener as the context object, accept runs on the relay's thread.
    QObject::connect(m_listener, &QTcpServer::newConnection, m_listener, [this] { accept(*m_listener); });
    m_thread.start();
    QMetaObject::invokeMethod(
        m_listener,
        [this] {
            m_listener->listen(QHostAddress::LocalHost, 0);
            m_port = m_listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

ConnectionRelay::~ConnectionRelay()
{
    QMetaObject::invokeMethod(
        m_listener, [this] { delete m_listener; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void ConnectionRelay::drop(int from, int count)
{
    std::lock_guard lock(m_mutex);
    // The range is half-open: drop(2, 3) drops connections 2, 3 and 4.
    m_drops.append({from, from + count});
}

int ConnectionRelay::connections() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

// Reads m_drops without locking; accept calls it only while holding m_mutex.
bool ConnectionRelay::dropped(int number) const
{
    return std::any_of(m_drops.begin(), m_drops.end(),
                       [number](const std::pair<int, int> &d) { return number >= d.first && number < d.second; });
}

void ConnectionRelay::accept(QTcpServer &listener)
{
    while (QTcpSocket *in = listener.nextPendingConnection()) {
        bool drop = false;
        {
            std::lock_guard lock(m_mutex);
            // m_count++ numbers connections from 0 in the order they are accepted, dropped ones
            // included.
            drop = dropped(m_count++);
        }
        if (drop) {
            // abort closes the connection at once, without a graceful shutdown.
            in->abort();
            in->deleteLater();
            continue;
        }
        // Parented to in, so it is deleted along with it.
        auto *out = new QTcpSocket(in);
        // What the client sends before the server side is connected waits in the socket.
        QObject::connect(in, &QTcpSocket::readyRead, out, [in, out] {
            if (out->state() == QAbstractSocket::ConnectedState)
                out->write(in->readAll());
        });
        // Once connected, whatever the client sent early is flushed in one write.
        QObject::connect(out, &QTcpSocket::connected, in, [in, out] { out->write(in->readAll()); });
        QObject::connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
        // Each side's disconnect closes the other, and in deletes itself, taking out with it.
        QObject::connect(in, &QTcpSocket::disconnected, out, [out] { out->disconnectFromHost(); });
        QObject::connect(out, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
        QObject::connect(in, &QTcpSocket::disconnected, in, &QObject::deleteLater);
        out->connectToHost(QHostAddress::LocalHost, m_target);
    }
}

ContentFixture::ContentFixture() : m_standin(u"sqlite"_s)
{
    // Errors no code handled are collected, for the test to read through reports().
    setUnhandledErrorReporter([this](const QString &message) { m_reports.append(message); });
}

ContentFixture::~ContentFixture()
{
    // The window goes first, so it starts no new loads while the pool drains.
    m_window.reset();
    // Loads still on their way finish against the server that is still there, so nothing they
    // report reaches the next test's presenter.
    while (!sharedThreadPool()->waitForDone(10))
        QCoreApplication::processEvents();
    // The server is reset only once no queued task can still reach it.
    m_server.reset();
    setUnhandledErrorReporter(nullptr);
}

void ContentFixture::replace(const QString &method, MethodImpl impl)
{
    // A later replacement for the same name overwrites an earlier one. It only counts if it is
    // made before start().
    m_replacements.insert(method, std::move(impl));
}

void ContentFixture::start(const QString &machine)
{
    // Every method the stand-in has, recorded, unless the test replaced it.
    for (const ServerMethodInfo &info : ServerMethodCatalogue::instance().methods()) {
        const MethodImpl *own = m_standin.registry().find(info);
        if (!own && !m_replacements.contains(info.name))
            continue;
        const MethodImpl impl = m_replacements.value(info.name, own ? *own : MethodImpl());
        // The name is recorded under m_mutex because calls may arrive on another thread than the
        // one reading calls().
        m_registry.add(info.name, [this, name = info.name, impl](const MethodArgs &args, const CallContext &c) {
            {
                std::lock_guard lock(m_mutex);
                m_calls.append(name);
            }
            return impl(args, c);
        });
    }
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.port = 0;
    m_server = std::make_unique<InProcessRpcServer>(m_registry, options);
    QVERIFY2(m_server->isListening(), qPrintable(m_server->error()));
    // The window is given the relay's port, so every call passes through the relay and is counted
    // there.
    m_relay = std::make_unique<ConnectionRelay>(m_server->port());

    MainWindowDependencies bag;
    bag.dagitim.setCompanyDomain(u"127.0.0.1"_s);
    bag.dagitim.setServerPort(m_relay->port());
    bag.sonlandir = [](int) {};
    bag.adresAc = [](const QString &) { return true; };
    // Short waits and retry intervals keep reconnection tests within their timeouts.
    bag.baglantiBeklemesi = 1ms;
    bag.geriKanal.firstRetry = 100ms;
    bag.geriKanal.longestRetry = 400ms;
    // The channel goes straight to the server, so the relay numbers only the calls' connections.
    bag.geriKanalAc = [port = m_server->port()](CallbackChannel::Settings ayar) {
        ayar.port = port;
        return std::make_unique<CallbackChannel>(ayar);
    };
    const TSonucBilgisi oturum = m_standin.login(machine);
    bag.giris = [oturum, anahtar = m_standin.signIn(machine)](TForm1 &f) {
        f.sbilgi().Kopyala(oturum);
        f.setOturumAnahtari(anahtar);
        f.sbilgi().setDisip(u"127.0.0.1"_s);
        return true;
    };
    m_window = std::make_unique<TForm1>(std::move(bag));
    m_window->resize(1400, 900);
    // m_started is the flag waitForStartup polls.
    QObject::connect(m_window.get(), &TForm1::baslangicBitti, [this] { m_started = true; });
}

void ContentFixture::stopServer()
{
    // The port is kept so restartServer can listen on it again, and the relay's target stays
    // valid.
    m_serverPort = m_server->port();
    m_server.reset();
}

bool ContentFixture::restartServer()
{
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.port = m_serverPort;
    m_server = std::make_unique<InProcessRpcServer>(m_registry, options);
    return m_server->isListening();
}

bool ContentFixture::waitForStartup()
{
    // Gives up after 30 seconds and returns false.
    return QTest::qWaitFor([this] { return m_started; }, 30000);
}

QStringList ContentFixture::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

int ContentFixture::calls(const QString &method) const
{
    std::lock_guard lock(m_mutex);
    return int(m_calls.count(method));
}

QStringList ContentFixture::messages() const
{
    QStringList texts;
    for (const MessageRequest &r : m_presenter.requests())
        texts.append(r.text);
    return texts;
}
