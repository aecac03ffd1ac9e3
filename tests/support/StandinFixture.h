#pragma once

#include "listener/MethodRegistry.h"
#include "mail/MailDelivery.h"
#include "platform/rpc/RpcValue.h"
#include "records/TSonucBilgisi.h"
#include "storage/Storage.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

class TServerMethods1Client;

// A server on a fresh database (a SQLite file, or a new PostgreSQL database when the backend is
// "postgres") with a small demo catalogue, plus known rows the tests look for: account 50 with
// user TESTUSER (type 3), staff user TESTSTAFF (type 1), a type 4 user, account 52 whose only user
// is of type 4, and products 900001-900003 (900002 new and on campaign).
class StandinFixture
{
public:
    static constexpr int account = 50;
    static constexpr int otherAccount = 51;
    static constexpr int typeFourAccount = 52;
    static inline const QString customerMachine = QStringLiteral("TEST-MACHINE-3");
    static inline const QString staffMachine = QStringLiteral("TEST-MACHINE-1");
    static inline const QString typeFourMachine = QStringLiteral("TEST-MACHINE-4");

    // "sqlite", plus "postgres" when ORVANE_TEST_PG names a server.
    static QStringList backends();

    // Mails and requests go out as mail says (by default they are only stored).
    explicit StandinFixture(const QString &backend, const MailSettings &mail = {});
    ~StandinFixture();

    Storage &storage() { return *m_storage; }
    // The database as orvane-server's --db takes it, for running the server program on it.
    const QString &databaseUrl() const { return m_url; }
    const MethodRegistry &registry() const { return m_registry; }
    bool isPostgres() const { return m_backend == QLatin1String("postgres"); }
    // A new, empty database of the same backend (a file name not yet used, or a new PostgreSQL
    // database), dropped with the fixture.
    QString emptyDatabase();

    // Calls a method through the server's dispatcher, encoded as on the wire, from 127.0.0.1 or as the
    // context says: one value per position, the result's (null) given or left out. The server's
    // refusal (error 5) is thrown as MethodError, any other error reply as RpcError. A context
    // without a token is signed in as the user of the first session record among the values (the
    // staff user when there is none, who may act for every account), unless signing in is off.
    QList<RpcValue> call(const QString &method, const QList<RpcValue> &args) const;
    QList<RpcValue> call(const QString &method, const QList<RpcValue> &args, const CallContext &context) const;
    // A session token of the user registered for the machine (empty for an unknown machine), one per
    // machine for the fixture's life.
    QString signIn(const QString &machineId) const;
    void setSignsIn(bool on) { m_signsIn = on; }
    // The record BuyukGetir returns for a machine, with the user's password put in as a signed-in
    // client does, so that calls made with it are the user's.
    TSonucBilgisi login(const QString &machineId) const;
    // The password of a user the fixtures register, by computer identity; register's default (1234,
    // also the demo users') for others.
    static QString passwordOf(const QString &machineId);
    // The same over a server's proxy, signed in: the proxy's connection carries the session's token
    // from here on. An empty record for an unknown machine.
    static TSonucBilgisi login(TServerMethods1Client &proxy, const QString &machineId);
    static RpcValue record(const TSonucBilgisi &session);
    // The rows of a packet or reader, one map per row keyed by column name.
    static QList<QVariantMap> rows(const RpcValue &table);

    // Runs SQL on the test thread's connection (for triggers that inject faults, rows of a test).
    // Users written this way get their passwords hashed as the migration does it, at the least cost.
    void exec(const QString &sql);

private:
    QString m_backend;
    QTemporaryDir m_dir;
    QString m_pgDatabase;
    QStringList m_extraPgDatabases;
    QString m_pgAdminUrl;
    QString m_url;
    std::unique_ptr<Storage> m_storage;
    MethodRegistry m_registry;
    bool m_signsIn = true;
    mutable QHash<QString, QString> m_tokens;
};
