#pragma once

#include "listener/MethodRegistry.h"
#include "platform/grid/GridExport.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"

#include <QStringList>

#include <memory>

class BasketPage;
class InProcessRpcServer;
class Sepet;
class TForm1;

// A main window logged in as TESTUSER (type 3, account 50) on a stand-in server running in this
// process over a fresh SQLite database. Methods may be replaced before start(); every call the
// server answers is counted by method name.
class BasketFixture
{
public:
    BasketFixture();
    ~BasketFixture();

    void replace(const QString &method, MethodImpl impl);
    // The stand-in's own implementation, for a replacement that wraps it.
    MethodImpl standinMethod(const QString &method) const { return *m_standin.registry().find(method); }
    // Starts the server and creates the window (not shown), logged in from the given machine.
    void start(const QString &machine = StandinFixture::customerMachine);
    // Leaves out the methods beyond the server class, as a server that predates them.
    void withoutExtensions() { m_extensions = false; }
    // Makes the server unreachable for the window: its connection points at a closed port.
    void cutConnection();
    // What the window's save-file question answers from now on.
    void setSavePath(SavePathAsker ask) { m_savePath = std::move(ask); }

    TForm1 &window() { return *m_window; }
    Sepet &basket();
    BasketPage &page();
    ScriptedPresenter &presenter() { return m_presenter; }
    StandinFixture &server() { return m_standin; }

    // Makes the basket page the active page and waits until its background warning has arrived.
    void showBasket();
    // Adds a product through the basket's own SepetSatirEkle, from a one-row catalogue table.
    void addProduct(int productId, double quantity);
    // The server's basket lines of account 50.
    QList<QVariantMap> serverLines() const;
    int calls(const QString &method) const;
    qint64 count(const QString &sql);
    QStringList messages() const;
    // What reached the general error report.
    const QStringList &reports() const { return m_reports; }

private:
    StandinFixture m_standin;
    QHash<QString, MethodImpl> m_replacements;
    MethodRegistry m_registry;
    mutable std::mutex m_mutex;
    QHash<QString, int> m_calls;
    std::unique_ptr<InProcessRpcServer> m_server;
    std::unique_ptr<TForm1> m_window;
    ScriptedPresenter m_presenter;
    QStringList m_reports;
    bool m_extensions = true;
    SavePathAsker m_savePath = [](QWidget *, const QString &) { return QString(); };
};
