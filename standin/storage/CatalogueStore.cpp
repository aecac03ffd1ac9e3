#include "storage/CatalogueStore.h"

#include "storage/BatchInsert.h"
#include "storage/Database.h"
#include "storage/ProductRow.h"
#include "storage/SearchIndexWriter.h"
#include "storage/SearchText.h"
#include "storage/Sql.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QStringList productInsertColumns = {
    u"id"_s,        u"code"_s,         u"barcode"_s,     u"name"_s,       u"other_name"_s,     u"oem1"_s,
    u"oem2"_s,      u"oem3"_s,         u"oem4"_s,        u"oem_no"_s,     u"finish_code"_s,    u"maker_code"_s,
    u"brand"_s,     u"model"_s,        u"main_group"_s,  u"sub_group"_s,  u"special_code"_s,   u"unit"_s,
    u"dp_code"_s,   u"p_code"_s,       u"vat"_s,         u"list_price"_s, u"campaign_price"_s, u"campaign"_s,
    u"stock_qty"_s, u"received_qty"_s, u"ordered_qty"_s, u"state"_s,      u"is_new"_s};

// The OEM numbers of a product in compact form.
QSet<QString> oemCodes(const Product &p)
{
    QSet<QString> codes;
    for (const QString &text : {p.oem1, p.oem2, p.oem3, p.oem4, p.oemNo}) {
        const QString c = SearchText::compact(text);
        if (!c.isEmpty())
            codes.insert(c);
    }
    return codes;
}

// Parameters per statement when looking up many values at once: well under SQLite's and
// PostgreSQL's limits, and few enough statements for thousands of values.
constexpr qsizetype sliceSize = 250;

QString placeholders(qsizetype count)
{
    return u"?"_s + u", ?"_s.repeated(count - 1);
}

} // namespace

QList<Product> CatalogueStore::select(const QString &tail, const QVariantList &values) const
{
    Sql query(m_database.connection(), u"SELECT "_s + ProductRow::columns() + u" FROM products p "_s + tail);
    for (const QVariant &value : values)
        query.bind(value);
    query.exec();
    QList<Product> products;
    while (query.next())
        products.append(ProductRow::read(query, 0));
    return products;
}

QList<Product> CatalogueStore::search(const QString &text) const
{
    const QString compact = SearchText::compact(text);
    if (compact.size() < 2)
        return {};

    QStringList words;
    for (const QString &word : SearchText::words(text)) {
        if (word.size() >= 2 && !words.contains(word))
            words.append(word);
    }
    // The longest words narrow the most; the rest would only cost time.
    std::stable_sort(words.begin(), words.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    words = words.mid(0, maxQueryWords);

    // Three tiers, each read in index order and only as far as the limit needs, so a text that
    // begins fifty thousand part numbers costs no more than one that begins five hundred.
    const QSqlDatabase db = m_database.connection();
    QSet<int> seen;
    QList<int> exact, prefixed, worded;
    QHash<int, Product> byId;
    // Returns the rows read. A query that selects whole products (ProductRow, the id first) has
    // them kept, so they are not fetched again.
    const auto take = [&seen, &byId](Sql &query, QList<int> &into, bool products) {
        int rows = 0;
        while (seen.size() < searchLimit && query.next()) {
            ++rows;
            const int id = query.value(0).toInt();
            if (!seen.contains(id)) {
                seen.insert(id);
                into.append(id);
                if (products)
                    byId.insert(id, ProductRow::read(query, 0));
            }
        }
        return rows;
    };
    {
        Sql query(db, u"SELECT product_id FROM search_codes WHERE code = ? ORDER BY product_id LIMIT ?"_s);
        query.bind(compact).bind(searchLimit).exec();
        take(query, exact, false);
    }
    if (seen.size() < searchLimit) {
        // A product may hold several numbers with the same beginning; read some more to fill up.
        Sql query(db, u"SELECT product_id FROM search_codes WHERE code > ? AND code < ? ORDER BY code, product_id "
                      "LIMIT ?"_s);
        query.bind(compact).bind(SearchText::prefixEnd(compact)).bind(2 * searchLimit).exec();
        take(query, prefixed, false);
    }
    if (seen.size() < searchLimit && !words.isEmpty()) {
        // The word with the fewest products drives; every other word must begin a word of the same
        // product, the rarer ones checked first, as they turn most rows away. The statement's shape
        // depends only on the number of words and on whether they have bits.
        if (words.size() > 1) {
            QList<std::pair<qint64, QString>> byCount;
            Sql count(db,
                      u"SELECT COALESCE(SUM(products), 0) FROM search_word_counts WHERE token >= ? AND token < ?"_s);
            for (const QString &word : std::as_const(words)) {
                count.bind(word).bind(SearchText::prefixEnd(word));
                byCount.append({Sql::scalar(count).toLongLong(), word});
            }
            std::stable_sort(byCount.begin(), byCount.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            words.clear();
            for (const auto &[count, word] : std::as_const(byCount))
                words.append(word);
        }
        // The further words' bits turn most rows away before any of them is looked up.
        const QStringList further = words.mid(1);
        const qint64 bits = SearchText::wordBits(further);
        // The products come with their rows; the limit inside keeps the database from reading a
        // product before the words have passed it.
        QString sql = u"SELECT w.product_id FROM search_words w WHERE w.token >= ? AND w.token < ?"_s;
        if (bits != 0)
            sql += u" AND (w.word_bits & ?) = ?"_s;
        for (qsizetype i = 0; i < further.size(); ++i)
            sql += u" AND EXISTS (SELECT 1 FROM search_words o WHERE o.product_id = w.product_id "
                   "AND o.token >= ? AND o.token < ?)"_s;
        sql = u"SELECT "_s + ProductRow::columns() + u" FROM ("_s + sql +
              u" LIMIT ?) AS hit JOIN products p ON p.id = hit.product_id"_s;
        Sql query(db, sql);
        // Every row read here costs a check per further word, so only as many as the list lacks. A
        // product comes twice when two of its words begin with the driving word; when that leaves
        // the list short, the statement runs again and reads further (the rows met before are
        // passed over).
        for (int limit = searchLimit - int(seen.size());; limit *= 4) {
            query.bind(words.first()).bind(SearchText::prefixEnd(words.first()));
            if (bits != 0)
                query.bind(bits).bind(bits);
            for (const QString &word : further)
                query.bind(word).bind(SearchText::prefixEnd(word));
            query.bind(limit).exec();
            if (take(query, worded, true) < limit || seen.size() >= searchLimit)
                break;
            query.finish();
        }
    }
    if (seen.isEmpty())
        return {};

    QVariantList ids;
    for (const QList<int> *tier : {&exact, &prefixed}) {
        for (int id : *tier)
            ids.append(id);
    }
    if (!ids.isEmpty()) {
        for (Product &p : select(u"WHERE p.id IN ("_s + placeholders(ids.size()) + u")"_s, ids))
            byId.insert(p.id, std::move(p));
    }

    // Exact numbers first, then numbers in their order, then word matches; names order each group
    // but the numbers.
    const auto byName = [&byId](int a, int b) {
        const QString &x = byId[a].name, &y = byId[b].name;
        return x != y ? x < y : a < b;
    };
    std::sort(exact.begin(), exact.end(), byName);
    std::sort(worded.begin(), worded.end(), byName);
    QList<Product> result;
    result.reserve(byId.size());
    for (const QList<int> *tier : {&exact, &prefixed, &worded}) {
        for (int id : *tier) {
            if (byId.contains(id))
                result.append(byId.value(id));
        }
    }
    return result;
}

QHash<int, Product> CatalogueStore::products(const QList<int> &ids) const
{
    QHash<int, Product> found;
    for (qsizetype start = 0; start < ids.size(); start += sliceSize) {
        const QList<int> slice = ids.mid(start, sliceSize);
        QVariantList values;
        for (int id : slice)
            values.append(id);
        for (Product &p : select(u"WHERE p.id IN ("_s + placeholders(values.size()) + u")"_s, values))
            found.insert(p.id, std::move(p));
    }
    return found;
}

QHash<QString, QList<int>> CatalogueStore::holders(const QStringList &codes) const
{
    QHash<QString, QList<int>> found;
    const QSqlDatabase db = m_database.connection();
    for (qsizetype start = 0; start < codes.size(); start += sliceSize) {
        const QStringList slice = codes.mid(start, sliceSize);
        Sql query(db, u"SELECT code, product_id FROM search_codes WHERE code IN ("_s + placeholders(slice.size()) +
                          u") ORDER BY code, product_id"_s);
        for (const QString &code : slice)
            query.bind(code);
        query.exec();
        while (query.next())
            found[query.value(0).toString()].append(query.value(1).toInt());
    }
    return found;
}

QList<QList<Product>> CatalogueStore::resolve(const QStringList &texts) const
{
    QStringList keys;
    QSet<QString> distinct;
    for (const QString &text : texts) {
        keys.append(SearchText::compact(text.left(maxQueryLength)));
        if (!keys.constLast().isEmpty())
            distinct.insert(keys.constLast());
    }
    const QHash<QString, QList<int>> byCode = holders(QStringList(distinct.cbegin(), distinct.cend()));
    QSet<int> wanted;
    for (const QList<int> &ids : byCode)
        wanted.unite(QSet<int>(ids.cbegin(), ids.cend()));
    const QHash<int, Product> found = products(QList<int>(wanted.cbegin(), wanted.cend()));

    QList<QList<Product>> result;
    result.reserve(keys.size());
    for (const QString &key : std::as_const(keys)) {
        QList<Product> all, own;
        for (int id : byCode.value(key)) {
            const auto it = found.constFind(id);
            if (it == found.constEnd())
                continue;
            all.append(*it);
            // The distributor's own code or barcode names one product, whatever else carries it.
            if (SearchText::compact(it->code) == key || SearchText::compact(it->barcode) == key)
                own.append(*it);
        }
        QList<Product> &chosen = own.isEmpty() ? all : own;
        std::sort(chosen.begin(), chosen.end(),
                  [](const Product &a, const Product &b) { return a.name != b.name ? a.name < b.name : a.id < b.id; });
        result.append(chosen.mid(0, maxCandidates));
    }
    return result;
}

QList<Product> CatalogueStore::equivalents(const Product &product) const
{
    const QSet<QString> oems = oemCodes(product);
    if (oems.isEmpty())
        return {product};
    const QHash<QString, QList<int>> byCode = holders(QStringList(oems.cbegin(), oems.cend()));
    QSet<int> ids;
    for (const QList<int> &list : byCode)
        ids.unite(QSet<int>(list.cbegin(), list.cend()));
    QList<Product> result;
    // A code held as a maker or finish number elsewhere is no OEM match there.
    for (const Product &p : products(QList<int>(ids.cbegin(), ids.cend()))) {
        if (p.id == product.id || oemCodes(p).intersects(oems))
            result.append(p);
    }
    std::sort(result.begin(), result.end(),
              [](const Product &a, const Product &b) { return a.name != b.name ? a.name < b.name : a.id < b.id; });
    return result.mid(0, searchLimit);
}

QList<Product> CatalogueStore::newProducts() const
{
    return select(u"WHERE "_s + QStringView(newFilter) + u" ORDER BY p.name, p.id LIMIT ?"_s, {searchLimit});
}

QList<Product> CatalogueStore::campaignProducts() const
{
    return select(u"WHERE "_s + QStringView(campaignFilter) + u" ORDER BY p.name, p.id LIMIT ?"_s, {searchLimit});
}

std::optional<Product> CatalogueStore::product(int id) const
{
    const QList<Product> found = select(u"WHERE p.id = ?"_s, {id});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<QByteArray> CatalogueStore::picture(int productId) const
{
    Sql query(m_database.connection(), u"SELECT jpeg FROM product_pictures WHERE product_id = ?"_s);
    query.bind(productId).exec();
    if (!query.next())
        return std::nullopt;
    return query.value(0).toByteArray();
}

Pricing::Rates CatalogueStore::DiscountTable::ratesFor(const Product &product) const
{
    int bestScore = -1;
    Pricing::Rates best{};
    for (const Rule &rule : m_rules) {
        if ((!rule.brand.isEmpty() && rule.brand != product.brand) ||
            (!rule.group.isEmpty() && rule.group != product.mainGroup))
            continue;
        const int score = (rule.brand.isEmpty() ? 0 : 2) + (rule.group.isEmpty() ? 0 : 1);
        if (score > bestScore) {
            bestScore = score;
            best = rule.rates;
        }
    }
    return best;
}

CatalogueStore::DiscountTable CatalogueStore::discounts(int accountId) const
{
    Sql query(m_database.connection(),
              u"SELECT brand, main_group, rate1, rate2, rate3, rate4 FROM discounts WHERE account_id = ?"_s);
    query.bind(accountId).exec();
    DiscountTable table;
    while (query.next()) {
        DiscountTable::Rule rule;
        rule.brand = query.value(0).toString();
        rule.group = query.value(1).toString();
        for (int i = 0; i < 4; ++i)
            rule.rates[i] = query.value(2 + i).toDouble();
        table.m_rules.append(rule);
    }
    return table;
}

void CatalogueStore::insertProducts(const QSqlDatabase &db, const QList<Product> &products)
{
    BatchInsert rows(db, u"products"_s, productInsertColumns, 40);
    for (const Product &p : products) {
        rows.add({p.id,       p.code,        p.barcode,    p.name,      p.otherName,     p.oem1,
                  p.oem2,     p.oem3,        p.oem4,       p.oemNo,     p.finishCode,    p.makerCode,
                  p.brand,    p.model,       p.mainGroup,  p.subGroup,  p.specialCode,   p.unit,
                  p.dpCode,   p.pCode,       p.vat,        p.listPrice, p.campaignPrice, int(p.campaign),
                  p.stockQty, p.receivedQty, p.orderedQty, p.state,     int(p.isNew)});
    }
    rows.flush();
    SearchIndexWriter index(db);
    for (const Product &p : products)
        index.add(p);
    index.finish();
}

void CatalogueStore::insertPicture(const QSqlDatabase &db, int productId, const QByteArray &jpeg)
{
    Sql insert(db, u"INSERT INTO product_pictures (product_id, jpeg) VALUES (?, ?)"_s);
    insert.bind(productId).bind(jpeg).exec();
}
