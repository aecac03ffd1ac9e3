#include "storage/Sql.h"

#include "storage/StorageError.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

Sql::Sql(const QSqlDatabase &db, const QString &text) : m_query(db), m_text(text)
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(text))
        throw StorageError(u"SQL hazırlanamadı: "_s + m_query.lastError().text());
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
    if (!m_query.exec())
        throw StorageError(u"SQL çalıştırılamadı: "_s + m_query.lastError().text());
    return *this;
}

void Sql::run(const QSqlDatabase &db, const QString &text)
{
    QSqlQuery query(db);
    if (!query.exec(text))
        throw StorageError(u"SQL çalıştırılamadı: "_s + query.lastError().text());
}

QVariant Sql::scalar(Sql &statement)
{
    statement.exec();
    const QVariant value = statement.next() ? statement.value(0) : QVariant();
    // A statement left open (INSERT … RETURNING on SQLite) would block the COMMIT after it.
    statement.m_query.finish();
    return value;
}
