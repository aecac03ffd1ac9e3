/*
 * Creates a temporary staging table with a line column, a target column and the caller's columns,
 * and fills it through a BatchInsert in chunks of 100 rows. On SQLite the columns are declared
 * without types. On PostgreSQL they take their types from the named table through an empty SELECT.
 * finish flushes the pending rows, then indexes the key columns on SQLite or analyses the table on
 * PostgreSQL.
 */
#include "storage/StagingTable.h"

#include "storage/Sql.h"

using namespace Qt::StringLiterals;

namespace {

// line comes first, in the same order in which add prepends it; target is not inserted, so it
// stays NULL.
QStringList stagedColumns(const QStringList &columns)
{
    return QStringList{u"line"_s} + columns;
}

} // namespace

StagingTable::StagingTable(const QSqlDatabase &db, Database::Dialect dialect, const QString &name, const QString &table,
                           const QStringList &columns)
    : m_db(db), m_dialect(dialect), m_name(name), m_rows(db, name, stagedColumns(columns), 100)
{
    if (dialect == Database::Dialect::Sqlite) {
        // The line is the row's own key, so rows are found by it without an index; values keep the
        // types they are bound with, as the table's columns would.
        Sql::run(db, u"CREATE TEMP TABLE %1 (line INTEGER PRIMARY KEY, target INTEGER%2)"_s.arg(
                         name, columns.isEmpty() ? QString() : u", "_s + columns.join(u", "_s)));
    } else {
        // WHERE 1 = 0 copies the columns' types but none of the table's rows.
        Sql::run(db, u"CREATE TEMP TABLE %1 AS SELECT CAST(0 AS BIGINT) AS line, CAST(NULL AS INTEGER) AS target%2 "
                     "FROM %3 WHERE 1 = 0"_s.arg(name, columns.isEmpty() ? QString() : u", "_s + columns.join(u", "_s),
                                                 table));
    }
}

void StagingTable::add(qint64 line, const QVariantList &values)
{
    m_rows.add(QVariantList{line} + values);
}

void StagingTable::finish(const QStringList &keyColumns)
{
    m_rows.flush();
    // Rows still pending in the batch are flushed before the index is built or the table is
    // analysed, so both see every row.
    if (m_dialect == Database::Dialect::Sqlite)
        Sql::run(m_db, u"CREATE INDEX %1_key ON %1 (%2)"_s.arg(m_name, keyColumns.join(u", "_s)));
    else
        Sql::run(m_db, u"ANALYZE "_s + m_name); // temporary tables are never analysed on their own
}

void StagingTable::drop()
{
    Sql::run(m_db, u"DROP TABLE "_s + m_name);
}

void StagingTable::createIdTable(const QSqlDatabase &db, Database::Dialect dialect, const QString &name,
                                 const QString &select)
{
    if (dialect == Database::Dialect::Sqlite) {
        Sql::run(db, u"CREATE TEMP TABLE %1 (id INTEGER PRIMARY KEY)"_s.arg(name));
        // On SQLite id is the row key, so a select that yields a number twice fails with a
        // constraint error and throws.
        Sql::run(db, u"INSERT INTO %1 (id) %2"_s.arg(name, select));
    } else {
        // On PostgreSQL the table takes the select's own column names and keeps duplicate numbers.
        Sql::run(db, u"CREATE TEMP TABLE %1 AS %2"_s.arg(name, select));
        Sql::run(db, u"ANALYZE "_s + name);
    }
}
