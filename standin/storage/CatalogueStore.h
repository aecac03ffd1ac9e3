#pragma once

#include "storage/Pricing.h"
#include "storage/Product.h"

#include <QByteArray>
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

    explicit CatalogueStore(Database &database) : m_database(database) {}

    // Ranked: exact code/OEM/barcode match (by name), then codes beginning with the text (in code
    // order), then products holding every word, each as a word beginning (by name).
    QList<Product> search(const QString &text) const;
    QList<Product> newProducts() const;
    QList<Product> campaignProducts() const;
    std::optional<Product> product(int id) const;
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

    Database &m_database;
};
