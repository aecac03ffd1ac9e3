#pragma once

#include "storage/BatchInsert.h"
#include "storage/Database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A file's rows held in a temporary table of the caller's transaction while they are checked and
// compared with a table, so that the comparing and the writing run as a few statements over all
// rows instead of several per row. It has the named columns of the table (their types on
// PostgreSQL), the row's line in the file (`line`) and the number of the table's row it names
// (`target`, NULL until set). A rollback takes it away; drop() does after a commit.
class StagingTable
{
public:
    StagingTable(const QSqlDatabase &db, Database::Dialect dialect, const QString &name, const QString &table,
                 const QStringList &columns);

    const QString &name() const { return m_name; }

    // values: one per column, in the order given.
    void add(qint64 line, const QVariantList &values);
    // Writes what is pending, indexes the key columns and lets the planner know the rows.
    void finish(const QStringList &keyColumns);
    void drop();

    // A temporary table of numbers, one per row of the statement given (its first column), with
    // the same lifetime rules: for sets of rows a later statement names by number.
    static void createIdTable(const QSqlDatabase &db, Database::Dialect dialect, const QString &name,
                              const QString &select);

private:
    QSqlDatabase m_db;
    Database::Dialect m_dialect;
    QString m_name;
    BatchInsert m_rows;
};
