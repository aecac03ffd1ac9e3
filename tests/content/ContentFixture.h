#pragma once

#include "listener/MethodRegistry.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"

#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QThread>

#include <memory>
#include <mutex>

class InProcessRpcServer;
class TForm1;

// Passes connections through to the server, except those it is told to drop: a dropped
// connection is closed as soon as it is accepted, so the client cannot open it. Connections are
// counted from 0 in the order they arrive. It runs on a thread of its own, so a client call on the
// test's thread gets through as well.
class ConnectionRelay
{
public:
    explicit ConnectionRelay(quint16 target);
    ~ConnectionRelay();

    quint16 port() const { return m_port; }
    void drop(int from, int count);
    int connections() const;

private:
    bool dropped(int number) const;
    void accept(QTcpServer &listener);

    QThread m_thread;
    QTcpServer *m_listener;
    quint16 m_target;
    quint16 m_port = 0;
    mutable std::mutex m_mutex;
    int m_count = 0;
    QList<std::pair<int, int>> m_drops;
};

// A main window logged in as TESTUSER (type 3, account 50) on a stand-in server in this process,
// reached through a ConnectionRelay; the demo content of the stand-in is what it shows. Every
// method the server answers is recorded in order, and methods may be replaced before start().
class ContentFixture
{
public:
    ContentFixture();
    ~ContentFixture();

    void replace(const QString &method, MethodImpl impl);
    MethodImpl standinMethod(const QString &method) const { return *m_standin.registry().find(method); }
    // Starts the server and creates the window (not shown); the start-up loads begin at once.
    void start(const QString &machine = StandinFixture::customerMachine);
    // Waits until the start-up loads and their completion have run.
    bool waitForStartup();

    TForm1 &window() { return *m_window; }
    // The window goes, as when the program closes it.
    void closeWindow() { m_window.reset(); }
    InProcessRpcServer &rpc() { return *m_server; }
    // The server goes away, and comes back on the same port.
    void stopServer();
    bool restartServer();
    ConnectionRelay &relay() { return *m_relay; }
    ScriptedPresenter &presenter() { return m_presenter; }
    StandinFixture &server() { return m_standin; }
    ContentStore &content() { return m_standin.storage().content(); }

    // The methods the server answered, in order.
    QStringList calls() const;
    int calls(const QString &method) const;
    QStringList messages() const;
    const QStringList &reports() const { return m_reports; }

private:
    StandinFixture m_standin;
    QHash<QString, MethodImpl> m_replacements;
    MethodRegistry m_registry;
    mutable std::mutex m_mutex;
    QStringList m_calls;
    std::unique_ptr<InProcessRpcServer> m_server;
    quint16 m_serverPort = 0;
    std::unique_ptr<ConnectionRelay> m_relay;
    ScriptedPresenter m_presenter;
    std::unique_ptr<TForm1> m_window;
    QStringList m_reports;
    bool m_started = false;
};
