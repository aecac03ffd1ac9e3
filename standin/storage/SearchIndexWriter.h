#pragma once

#include "storage/BatchInsert.h"
#include "storage/Product.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

// Keeps the search index in step with the products inside the caller's transaction: a product's
// words (with their bits) and part numbers are written in chunks, the count of products per word
// added up and written at the end, so a catalogue of a million products loads in few statements.
class SearchIndexWriter
{
public:
    explicit SearchIndexWriter(const QSqlDatabase &db);

    // Indexes a product that has no index rows yet.
    void add(const Product &product);
    // Takes a product's rows out at once, its words' counts with them. Not for a product added
    // since the last finish.
    void remove(int productId);
    // Writes what is pending; call once at the end.
    void finish();

private:
    QSqlDatabase m_db;
    BatchInsert m_words;
    BatchInsert m_codes;
    QHash<QString, int> m_counts;
    bool m_removed = false;
};
