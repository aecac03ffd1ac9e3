#include "storage/Sql.h"

#include "storage/StorageError.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {

// The database server dropped the connection (a restart, a network cut): it is closed here, so its
// thread opens a new one on the next use instead of failing on this one for ever.
void closeIfLost(QSqlDatabase db, const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    const bool lost = error.type() == QSqlError::ConnectionError || code.startsWith(u"08"_s) ||
                      code.startsWith(u"57P0"_s) ||
                      (db.driverName() == u"QPSQL"_s && code.isEmpty() && error.type() != QSqlError::NoError);
    if (lost)
        db.close();
}

thread_local quint64 runCount = 0;

} // namespace

Sql::Sql(const QSqlDatabase &db, const QString &text) : m_db(db), m_query(db), m_text(text)
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(text)) {
        const QSqlError error = m_query.lastError();
        closeIfLost(db, error);
        throw StorageError(u"SQL hazırlanamadı: "_s + error.text());
    }
}

Sql &Sql::bind(const QVariant &value)
{
    m_query.bindValue(m_position++, storable(value));
    return *this;
}

QVariant Sql::storable(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QString(u""_s);
    return value;
}

Sql &Sql::exec()
{
    m_position = 0;
    ++runCount;
    if (!m_query.exec()) {
        const QSqlError error = m_query.lastError();
        closeIfLost(m_db, error);
        throw StorageError(u"SQL çalıştırılamadı: "_s + error.text());
    }
    return *this;
}

void Sql::run(const QSqlDatabase &db, const QString &text)
{
    ++runCount;
    QSqlQuery query(db);
    if (!query.exec(text)) {
        const QSqlError error = query.lastError();
        closeIfLost(db, error);
        throw StorageError(u"SQL çalıştırılamadı: "_s + error.text());
    }
}

QVariant Sql::scalar(Sql &statement)
{
    statement.exec();
    const QVariant value = statement.next() ? statement.value(0) : QVariant();
    // A statement left open (INSERT … RETURNING on SQLite) would block the COMMIT after it.
    statement.m_query.finish();
    return value;
}

quint64 Sql::statementsRun()
{
    return runCount;
}
