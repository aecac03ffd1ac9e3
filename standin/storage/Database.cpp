#include "storage/Database.h"

#include "storage/StorageError.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
QAtomicInt nextDatabaseSerial;
// How long a writer waits for another writer's transaction before it gives up.
constexpr int busyTimeoutMs = 15000;
constexpr qint64 mmapBytes = qint64(1) << 30;
} // namespace

struct Database::ThreadConnection
{
    QString name;
    ~ThreadConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

Database::Database(DatabaseUrl url)
    : m_url(std::move(url)), m_dialect(m_url.kind == DatabaseUrl::Kind::Postgres ? Dialect::Postgres : Dialect::Sqlite),
      m_prefix(u"orvane-db%1-"_s.arg(nextDatabaseSerial.fetchAndAddRelaxed(1)))
{
}

Database::~Database()
{
    // Only this thread's connection can be closed here; others close when their threads end.
    if (m_local.hasLocalData())
        m_local.setLocalData(nullptr);
}

QSqlDatabase Database::connection()
{
    if (m_local.hasLocalData() && m_local.localData()) {
        QSqlDatabase db = QSqlDatabase::database(m_local.localData()->name, false);
        if (!db.isOpen()) {
            if (!db.open())
                throw StorageError(u"Veritabanına yeniden bağlanılamadı ("_s + m_url.describe() + u"): "_s +
                                   db.lastError().text());
            configure(db);
        }
        return db;
    }

    const QString name = m_prefix + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    // The holder removes the connection again if opening fails half-way.
    std::unique_ptr<ThreadConnection> holder(new ThreadConnection{name});
    QSqlDatabase db = open(name);
    m_local.setLocalData(holder.release());
    return db;
}

QSqlDatabase Database::open(const QString &name) const
{
    QSqlDatabase db;
    if (m_dialect == Dialect::Sqlite) {
        db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(m_url.path);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(busyTimeoutMs));
    } else {
        db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
        db.setDatabaseName(m_url.database);
        if (!m_url.host.isEmpty())
            db.setHostName(m_url.host);
        if (m_url.port > 0)
            db.setPort(m_url.port);
        if (!m_url.user.isEmpty())
            db.setUserName(m_url.user);
        if (!m_url.password.isEmpty())
            db.setPassword(m_url.password);
    }
    if (!db.open()) {
        throw StorageError(u"Veritabanı açılamadı ("_s + m_url.describe() + u"): "_s + db.lastError().text());
    }
    configure(db);
    return db;
}

void Database::configure(QSqlDatabase &db) const
{
    // Reads through a memory map: a search touches thousands of index pages, and reading each
    // with its own system call into a small private cache cost two thirds of its time. What is
    // deleted or overwritten is zeroed, so a password replaced by its hash leaves nothing in the file.
    const QStringList settings = m_dialect == Dialect::Sqlite
                                     ? QStringList{u"PRAGMA journal_mode=WAL"_s,
                                                   u"PRAGMA synchronous=FULL"_s,
                                                   u"PRAGMA foreign_keys=ON"_s,
                                                   u"PRAGMA secure_delete=ON"_s,
                                                   u"PRAGMA busy_timeout=%1"_s.arg(busyTimeoutMs),
                                                   u"PRAGMA mmap_size=%1"_s.arg(mmapBytes)}
                                     : QStringList{u"SET client_min_messages TO WARNING"_s};
    for (const QString &setting : settings) {
        QSqlQuery query(db);
        if (!query.exec(setting))
            throw StorageError(u"Veritabanı ayarı yapılamadı: "_s + query.lastError().text());
    }
}
