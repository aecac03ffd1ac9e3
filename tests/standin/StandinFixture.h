#pragma once

#include "platform/rpc/RpcValue.h"
#include "records/TSonucBilgisi.h"
#include "server/MethodRegistry.h"
#include "storage/Storage.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// A server on a fresh database (a SQLite file, or a new PostgreSQL database when the backend is
// "postgres") with a small demo catalogue, plus known rows the tests look for: account 50 with
// user TESTUSER (type 3), staff user TESTSTAFF (type 1), a type 4 user, and products 900001-900003.
class StandinFixture
{
public:
    static constexpr int account = 50;
    static constexpr int otherAccount = 51;
    static inline const QString customerMachine = QStringLiteral("TEST-MACHINE-3");
    static inline const QString staffMachine = QStringLiteral("TEST-MACHINE-1");
    static inline const QString typeFourMachine = QStringLiteral("TEST-MACHINE-4");

    // "sqlite", plus "postgres" when ORVANE_TEST_PG names a server.
    static QStringList backends();

    explicit StandinFixture(const QString &backend);
    ~StandinFixture();

    Storage &storage() { return *m_storage; }
    const MethodRegistry &registry() const { return m_registry; }
    bool isPostgres() const { return m_backend == QLatin1String("postgres"); }

    // Calls a method through the registry; MethodError passes through.
    QList<RpcValue> call(const QString &method, const QList<RpcValue> &args) const;
    // The record BuyukGetir returns for a machine, as a record argument.
    TSonucBilgisi login(const QString &machineId) const;
    static RpcValue record(const TSonucBilgisi &session);
    // The rows of a packet or reader, one map per row keyed by column name.
    static QList<QVariantMap> rows(const RpcValue &table);

    // Runs SQL on the test thread's connection (for triggers that inject faults).
    void exec(const QString &sql);

private:
    QString m_backend;
    QTemporaryDir m_dir;
    QString m_pgDatabase;
    QString m_pgAdminUrl;
    std::unique_ptr<Storage> m_storage;
    MethodRegistry m_registry;
};
