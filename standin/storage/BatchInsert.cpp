/*
 * Buffers rows and writes them either as COPY text or as multi-row INSERT statements, the mode
 * being fixed at construction: COPY only when no conflict clause is given and PostgresCopy reports
 * it available. add() checks each row's width and writes once the COPY text reaches a megabyte or
 * rowsPerChunk rows are pending; flush() writes what remains.
 */
#include "storage/BatchInsert.h"

#include "storage/PostgresCopy.h"
#include "storage/StorageError.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The size is checked after each row is appended, so one COPY load may exceed it by a row.
constexpr qsizetype copyChunkBytes = 1024 * 1024;

} // namespace

BatchInsert::BatchInsert(const QSqlDatabase &db, const QString &table, const QStringList &columns, int rowsPerChunk,
                         const QString &onConflict)
    : m_db(db), m_table(table), m_columns(columns), m_rowsPerChunk(rowsPerChunk), m_onConflict(onConflict),
      m_copy(onConflict.isEmpty() && PostgresCopy::available(db))
{
}

void BatchInsert::add(const QVariantList &row)
{
    // A row of the wrong width throws before anything is buffered, keeping bound values aligned
    // with the columns.
    if (row.size() != m_columns.size())
        throw StorageError(u"%1: %2 değer beklenirken %3 geldi"_s.arg(m_table).arg(m_columns.size()).arg(row.size()));
    if (m_copy) {
        PostgresCopy::appendRow(m_copyText, row);
        ++m_pendingRows;
        if (m_copyText.size() >= copyChunkBytes)
            flush();
        return;
    }
    m_pending.append(row);
    if (++m_pendingRows == m_rowsPerChunk) {
        // The full-chunk statement is prepared on the first full chunk and reused for each later
        // one.
        if (!m_full)
            m_full = std::make_unique<Sql>(m_db, statement(m_rowsPerChunk));
        for (const QVariant &value : std::as_const(m_pending))
            m_full->bind(value);
        m_full->exec();
        m_pending.clear();
        m_pendingRows = 0;
    }
}

void BatchInsert::flush()
{
    // With nothing pending a second call writes nothing.
    if (m_pendingRows == 0)
        return;
    if (m_copy) {
        PostgresCopy::load(m_db, m_table, m_columns, m_copyText);
        m_copyText.clear();
        m_pendingRows = 0;
        return;
    }
    // The remainder gets a statement sized to it: 100 rows with rowsPerChunk 40 leave 20 here
    // after two full chunks.
    Sql rest(m_db, statement(m_pendingRows));
    for (const QVariant &value : std::as_const(m_pending))
        rest.bind(value);
    rest.exec();
    m_pending.clear();
    m_pendingRows = 0;
}

QString BatchInsert::statement(int rows) const
{
    // Three columns and two rows give "(?,?,?),(?,?,?)".
    const QString one = u'(' + QStringList(m_columns.size(), u"?"_s).join(u',') + u')';
    return u"INSERT INTO "_s + m_table + u" ("_s + m_columns.join(u',') + u") VALUES "_s +
           QStringList(rows, one).join(u',') + (m_onConflict.isEmpty() ? QString() : u' ' + m_onConflict);
}
