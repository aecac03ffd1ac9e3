#pragma once

#include "storage/Sql.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>

// Inserts many rows with one prepared multi-row statement per chunk: bulk loads stay fast on both
// databases without building SQL from the values. On PostgreSQL rows without a conflict clause go
// through COPY instead, about a megabyte at a time.
class BatchInsert
{
public:
    // onConflict, when given, ends every statement ("ON CONFLICT (...) DO ...").
    BatchInsert(const QSqlDatabase &db, const QString &table, const QStringList &columns, int rowsPerChunk,
                const QString &onConflict = {});
    void add(const QVariantList &row);
    // Writes the rows of the last, partly filled chunk; call once at the end.
    void flush();

private:
    QString statement(int rows) const;

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerChunk;
    QString m_onConflict;
    QVariantList m_pending;
    int m_pendingRows = 0;
    std::unique_ptr<Sql> m_full;
    bool m_copy = false;
    QByteArray m_copyText;
};
