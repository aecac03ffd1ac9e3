#pragma once

#include "storage/DatabaseUrl.h"

#include <QSqlDatabase>
#include <QString>
#include <QThreadStorage>

// The server's database. Every thread that asks gets its own connection, opened on first use and
// reused afterwards (a QSqlDatabase connection must stay in the thread that opened it); the
// connection is removed when its thread ends. A connection the database server dropped (a restart)
// is closed by the statement that found out, and opened again on its thread's next use.
class Database
{
public:
    enum class Dialect { Sqlite, Postgres };

    explicit Database(DatabaseUrl url);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // This thread's open connection. Throws StorageError when it cannot be opened.
    QSqlDatabase connection();

    Dialect dialect() const { return m_dialect; }
    const DatabaseUrl &url() const { return m_url; }

private:
    struct ThreadConnection;

    QSqlDatabase open(const QString &name) const;
    void configure(QSqlDatabase &db) const;

    DatabaseUrl m_url;
    Dialect m_dialect;
    QString m_prefix;
    QThreadStorage<ThreadConnection *> m_local;
};
