#pragma once

#include "storage/BatchInsert.h"
#include "storage/Product.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

// Keeps the search index in step with the products inside the caller's transaction: a product's
// words (with their bits) and part numbers are written in chunks, the count of products per word
// added up and written now and then, so a catalogue of a million products loads in few statements
// and in bounded memory.
class SearchIndexWriter
{
public:
    explicit SearchIndexWriter(const QSqlDatabase &db);

    // Indexes a product that has no index rows yet.
    void add(const Product &product);
    // Takes the rows of the products a statement selects (their ids) out at once, their words'
    // counts with them. Not for a product added since the last finish.
    void remove(const QString &productIds);
    // Writes what is pending; call once at the end.
    void finish();

private:
    static constexpr qsizetype maxPendingCounts = 50000;

    void writeCounts();

    QSqlDatabase m_db;
    BatchInsert m_words;
    BatchInsert m_codes;
    QHash<QString, int> m_counts;
    bool m_removed = false;
};
