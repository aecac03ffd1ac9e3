#pragma once

#include "listener/MethodRegistry.h"
#include "support/ScreenHarness.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <mutex>

class InProcessRpcServer;

// A screen harness logged in as TESTUSER (account 50) on a stand-in served in this process over a
// SQLite database shared by the tests of one program (seed() fills it once), with a known statement
// for account 50:
//   02.01.2025 Devir            debit 1.500,00
//   10.01.2025 invoice ORV9001  debit 1.495,17  (two lines: 1.499,97 gross, 1.265,97 net, 229,20 VAT)
//   20.01.2025 Tahsilat (EFT)   credit 1.000,00
//   05.02.2025 Tahsilat (card)  credit   250,50 (receipt cardReceipt)
// Methods may be replaced before start(); every call the server answers is counted by method.
class AccountFixture
{
public:
    static constexpr int invoiceId = 9001;
    static constexpr int transferId = 9101;

    // The account's statement and card payment written into a fresh stand-in database.
    struct Seeded
    {
        int cardReceipt = 0;
        int cardCollection = 0;
    };
    static Seeded seed(StandinFixture &standin);

    AccountFixture(StandinFixture &standin, const Seeded &seeded);
    ~AccountFixture();

    void replace(const QString &method, MethodImpl impl);
    MethodImpl standinMethod(const QString &method) const { return *m_standin.registry().find(method); }
    void start();
    // Points the harness's connection at a port where nothing listens.
    void cutConnection();

    ScreenHarness &harness() { return *m_harness; }
    ScreenContext &ekran() { return m_harness->ekran(); }
    StandinFixture &server() { return m_standin; }
    ScriptedPresenter &presenter() { return m_presenter; }
    int cardReceipt() const { return m_seeded.cardReceipt; }
    int cardCollection() const { return m_seeded.cardCollection; }

    int calls(const QString &method) const;
    QStringList messages() const;
    // Addresses the screens asked to open (web pages and files).
    const QStringList &opened() const { return m_opened; }

private:
    StandinFixture &m_standin;
    QHash<QString, MethodImpl> m_replacements;
    MethodRegistry m_registry;
    mutable std::mutex m_mutex;
    QHash<QString, int> m_calls;
    std::unique_ptr<InProcessRpcServer> m_server;
    std::unique_ptr<ScreenHarness> m_harness;
    ScriptedPresenter m_presenter;
    QStringList m_opened;
    Seeded m_seeded;
};
