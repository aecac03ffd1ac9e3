#include "storage/SearchIndexWriter.h"

#include "storage/SearchText.h"
#include "storage/Sql.h"

#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Whole part numbers in compact form, and their numbers without the letters in front: looked up
// exactly or by prefix.
QSet<QString> codeTokens(const Product &p)
{
    QSet<QString> codes;
    for (const QString &text :
         {p.code, p.barcode, p.oem1, p.oem2, p.oem3, p.oem4, p.oemNo, p.makerCode, p.finishCode}) {
        const QString c = SearchText::compact(text);
        if (c.isEmpty())
            continue;
        codes.insert(c);
        const QString number = SearchText::numberPart(c);
        if (!number.isEmpty())
            codes.insert(number);
    }
    return codes;
}

// Words of the describing texts; every query word must be a prefix of one of them.
QSet<QString> wordTokens(const Product &p)
{
    QSet<QString> words;
    for (const QString &text :
         {p.name, p.otherName, p.brand, p.model, p.mainGroup, p.subGroup, p.specialCode, p.code}) {
        for (const QString &word : SearchText::words(text)) {
            if (word.size() >= 2)
                words.insert(word);
        }
    }
    return words;
}

} // namespace

SearchIndexWriter::SearchIndexWriter(const QSqlDatabase &db)
    : m_db(db), m_words(db, u"search_words"_s, {u"token"_s, u"product_id"_s, u"word_bits"_s}, 400),
      m_codes(db, u"search_codes"_s, {u"code"_s, u"product_id"_s}, 400)
{
}

void SearchIndexWriter::add(const Product &product)
{
    const QSet<QString> tokens = wordTokens(product);
    const qint64 bits = SearchText::wordBits(QStringList(tokens.cbegin(), tokens.cend()));
    for (const QString &word : tokens) {
        m_words.add({word, product.id, bits});
        ++m_counts[word];
    }
    for (const QString &code : codeTokens(product))
        m_codes.add({code, product.id});
    // Part numbers make most words of a large catalogue unique: their counts go out as they pile up.
    if (m_counts.size() >= maxPendingCounts)
        writeCounts();
}

void SearchIndexWriter::remove(const QString &productIds)
{
    Sql::run(m_db, u"UPDATE search_word_counts SET products = products - d.n FROM (SELECT token, COUNT(*) AS n "
                   "FROM search_words WHERE product_id IN (%1) GROUP BY token) d "
                   "WHERE search_word_counts.token = d.token"_s.arg(productIds));
    Sql::run(m_db, u"DELETE FROM search_words WHERE product_id IN (%1)"_s.arg(productIds));
    Sql::run(m_db, u"DELETE FROM search_codes WHERE product_id IN (%1)"_s.arg(productIds));
    m_removed = true;
}

void SearchIndexWriter::writeCounts()
{
    // A chunk holds each word once, as an upsert must.
    BatchInsert counts(
        m_db, u"search_word_counts"_s, {u"token"_s, u"products"_s}, 400,
        u"ON CONFLICT (token) DO UPDATE SET products = search_word_counts.products + excluded.products"_s);
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
        counts.add({it.key(), it.value()});
    counts.flush();
    m_counts.clear();
}

void SearchIndexWriter::finish()
{
    m_words.flush();
    m_codes.flush();
    writeCounts();
    // A word no product holds any more is no search's rarest word.
    if (m_removed)
        Sql::run(m_db, u"DELETE FROM search_word_counts WHERE products <= 0"_s);
    m_removed = false;
}
