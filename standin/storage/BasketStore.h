#pragma once

#include "records/SepetMiktari.h"
#include "storage/Pricing.h"
#include "storage/Product.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Database;
class QSqlDatabase;

// One basket line with what the basket list shows about its product, user and account.
struct BasketLine
{
    int id = 0;
    int accountId = 0;
    QString accountCode;
    QString accountName;
    int userId = 0;
    QString userName;
    QString barcode;
    QString name;
    double quantity = 0;
    int vat = 0;
    double unitPrice = 0;
    Pricing::Rates rates{};
    bool campaign = false;
    bool selected = false;
    QDateTime createdAt;
    Product product;
};

// Values of a line as the caller decided them (prices already checked against the catalogue).
struct NewBasketLine
{
    int accountId = 0;
    int userId = 0;
    int productId = 0;
    QString barcode;
    QString name;
    double quantity = 0;
    int vat = 0;
    double unitPrice = 0;
    Pricing::Rates rates{};
    bool campaign = false;
};

// The server-side basket, one per customer account. Each change is one transaction.
class BasketStore
{
public:
    // Most of one product a line may hold.
    static constexpr double maxQuantity = SepetMiktari::EnCok;

    explicit BasketStore(Database &database) : m_database(database) {}

    QList<BasketLine> lines(int accountId) const;
    std::optional<BasketLine> line(int lineId) const;

    // A product already in the basket gets the quantity added to its line rather than a second
    // line. Returns the line's number; nullopt (nothing changed) when the line would then hold more
    // than maxQuantity.
    std::optional<int> add(const NewBasketLine &line);
    // Every line of one account in one transaction, each as add() would store it: one result per
    // line, in order, nullopt for a line that would go above maxQuantity (the others are stored).
    // Throws StorageError, storing nothing, when a line is for another account.
    QList<std::optional<int>> addMany(int accountId, const QList<NewBasketLine> &lines);
    // addMany under the caller's key for one press of its button: the first call with a key stores
    // the lines and the answer made of their results, together; a later call with the same key for
    // the account (the same press sent again after a lost answer, by this or another server) stores
    // nothing and returns the first answer. Keys are forgotten after keyDays days.
    static constexpr int keyDays = 7;
    using Answer = std::function<QByteArray(const QList<std::optional<int>> &ids)>;
    QByteArray addOnce(int accountId, const QString &key, const QList<NewBasketLine> &lines, const Answer &answer);
    // Quantity and, when given, unit price of a line of this account; false when there is no such line.
    bool update(int accountId, int lineId, double quantity, std::optional<double> unitPrice);
    bool remove(int accountId, int lineId);
    int removeAll(int accountId);
    bool select(int lineId, bool selected);

private:
    struct AddStatements;
    static std::optional<int> addIn(AddStatements &statements, const NewBasketLine &line);
    static QList<std::optional<int>> addManyIn(const QSqlDatabase &db, int accountId,
                                               const QList<NewBasketLine> &lines);

    Database &m_database;
};
