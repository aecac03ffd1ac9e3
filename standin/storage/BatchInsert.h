#pragma once

#include "storage/Sql.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>

// Inserts many rows with one prepared multi-row statement per chunk: bulk loads stay fast on both
// databases without building SQL from the values.
class BatchInsert
{
public:
    BatchInsert(const QSqlDatabase &db, const QString &table, const QStringList &columns, int rowsPerChunk);
    void add(const QVariantList &row);
    // Writes the rows of the last, partly filled chunk; call once at the end.
    void flush();

private:
    QString statement(int rows) const;

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerChunk;
    QVariantList m_pending;
    int m_pendingRows = 0;
    std::unique_ptr<Sql> m_full;
};
