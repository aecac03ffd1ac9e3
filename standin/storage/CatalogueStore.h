#pragma once

#include "storage/Pricing.h"
#include "storage/Product.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class Database;

// Products, their search index, pictures and the customers' discounts.
class CatalogueStore
{
public:
    // Most rows one search returns; the best ranked come first.
    static constexpr int searchLimit = 500;
    // Longest search text accepted, and most words used from it.
    static constexpr int maxQueryLength = 200;
    static constexpr int maxQueryWords = 6;

    // Which products the new and campaign lists hold (products aliased p); the page counters count
    // by the same rule, so a counter and its list never disagree about which products belong.
    static constexpr char16_t newFilter[] = u"p.is_new = 1 AND p.active = 1";
    static constexpr char16_t campaignFilter[] = u"p.campaign = 1 AND p.campaign_price > 0 AND p.active = 1";

    explicit CatalogueStore(Database &database) : m_database(database) {}

    // Ranked: exact code/OEM/barcode match (by name), then codes beginning with the text (in code
    // order), then products holding every word, each as a word beginning (by name).
    QList<Product> search(const QString &text) const;
    QList<Product> newProducts() const;
    QList<Product> campaignProducts() const;
    std::optional<Product> product(int id) const;
    // Those of ids that exist, read in slices so a statement's parameter count stays small.
    QHash<int, Product> products(const QList<int> &ids) const;

    // Most products one looked-up number may stand for; more are cut off.
    static constexpr int maxCandidates = 20;
    // For each text, in order, the products it names as a whole number (written with or without
    // blanks, dots, dashes): its own code or barcode when one product has that, else every product
    // with it as an OEM, maker or finish number. A few statements for any count of texts.
    QList<QList<Product>> resolve(const QStringList &texts) const;
    // Every product sharing one of product's OEM numbers, product itself included, by name.
    QList<Product> equivalents(const Product &product) const;
    std::optional<QByteArray> picture(int productId) const;

    // The four rates that apply to a product for an account: the most specific of brand+group,
    // brand, group and the account's general rule; none = no discount.
    class DiscountTable
    {
    public:
        Pricing::Rates ratesFor(const Product &product) const;

    private:
        friend class CatalogueStore;
        struct Rule
        {
            QString brand;
            QString group;
            Pricing::Rates rates{};
        };
        QList<Rule> m_rules;
    };
    DiscountTable discounts(int accountId) const;

    // Writes products with their search tokens; used by the demo data and imports. Runs inside the
    // caller's transaction on db.
    static void insertProducts(const QSqlDatabase &db, const QList<Product> &products);
    static void insertPicture(const QSqlDatabase &db, int productId, const QByteArray &jpeg);

private:
    QList<Product> select(const QString &tail, const QVariantList &values) const;
    // compact code → the products holding it, read in slices.
    QHash<QString, QList<int>> holders(const QStringList &codes) const;

    Database &m_database;
};
