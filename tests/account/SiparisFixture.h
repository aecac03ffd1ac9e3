#pragma once

#include "listener/MethodRegistry.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"

#include <memory>

class InProcessRpcServer;
class Siparisler;
class TForm1;

// A main window logged in on a stand-in server running in this process over a fresh SQLite
// database, with orders placed through the server's own methods. Methods may be replaced through
// registry() before start().
class SiparisFixture
{
public:
    SiparisFixture();
    ~SiparisFixture();

    MethodRegistry &registry() { return m_registry; }
    // Starts the server and creates the window (not shown), logged in from the machine; staff
    // (types 1 and 2) act for the test account.
    void start(const QString &machine = StandinFixture::customerMachine);

    TForm1 &window() { return *m_window; }
    Siparisler &siparisler();
    StandinFixture &server() { return m_standin; }
    ScriptedPresenter &presenter() { return m_presenter; }
    QStringList messages() const;
    const QStringList &reports() const { return m_reports; }

    // The test account's products ordered as one order by TESTUSER; its number.
    int placeOrder(const QList<std::pair<int, double>> &lines, const QString &note = {});

private:
    StandinFixture m_standin;
    MethodRegistry m_registry;
    std::unique_ptr<InProcessRpcServer> m_server;
    std::unique_ptr<TForm1> m_window;
    ScriptedPresenter m_presenter;
    QStringList m_reports;
};
