#pragma once

#include "storage/Pricing.h"
#include "storage/Product.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class Database;
class Transaction;

// One order as the previous-orders list and the received-orders report show it.
struct OrderSummary
{
    int id = 0;
    int accountId = 0;
    QString accountCode;
    QString accountName;
    QString representative; // the account's sales representative
    int userId = 0;
    QString placedBy;
    QDateTime createdAt;
    QString delivery;
    QString cargoKind;
    QString cargoCompany;
    int state = 2;
    double gross = 0;
    double discount = 0;
    double vat = 0;
    double net = 0;
    QString customerNote;
    QString ourNote;
};

// One order line with its order, its open balance and what the lists show of its product.
struct OrderLineRow
{
    int id = 0; // the order line's own number, unique over all orders
    int orderId = 0;
    int lineNo = 0;
    int accountId = 0;
    QString accountCode;
    QString accountName;
    int userId = 0;
    QString placedBy;
    QDateTime placedAt;
    int deliveryId = 0;
    int cargoKindId = 0;
    QString delivery;
    QString cargoKind;
    QString barcode;
    QString name;
    double quantity = 0;
    double delivered = 0;
    double cancelled = 0;
    int vat = 0;
    double unitPrice = 0;
    double firstPrice = 0; // the unit price the line was ordered at, before any price change
    Pricing::Rates rates{};
    double gross = 0;
    double discount = 0;
    double vatAmount = 0;
    double net = 0;
    QString note;             // the line's own note
    bool transferred = false; // its order has gone over to the distributor's accounting
    Product product;

    // What is still owed: ordered, less delivered, less what the customer took back.
    double open() const { return quantity - delivered - cancelled; }
};

// Products sold in a period, summed per product.
struct SoldProduct
{
    QString barcode;
    QString code;
    QString name;
    QString department;
    double quantity = 0;
    double net = 0;
    double vat = 0;
};

// The orders after they were sent: the lists of earlier orders, their lines and open balances, the
// changes a customer makes to a balance, the state the distributor moves an order through, and the
// reports of a period. Every change is one transaction under the account's lock.
class OrderHistoryStore
{
public:
    enum class Change {
        Done,
        NoSuchLine,  // no such order line, or not of this account
        NothingOpen, // the line has no open balance left
        TooMuch,     // a new balance above what was ordered and not yet delivered
    };

    // Who a report covers: every account, or the accounts of one representative.
    struct Scope
    {
        int representativeId = 0; // 0 = every account; else that representative's and ownAccount
        int ownAccount = 0;
    };

    // A state change of the administration: the new state and delivered quantities by line number.
    struct StateChange
    {
        int orderId = 0;
        int state = 0;
        QMap<int, double> delivered; // line number → delivered quantity (replaces the stored one)
        std::optional<QString> ourNote;
        std::optional<QString> representativeNote;
    };
    enum class StateOutcome { Done, NoSuchOrder, BadState, NoSuchLine, BadQuantity };

    explicit OrderHistoryStore(Database &database) : m_database(database) {}

    // Newest first.
    QList<OrderSummary> orders(int accountId) const;
    std::optional<OrderSummary> order(int orderId) const;
    // The lines of one order of the account, in line order; empty when the order is another's.
    QList<OrderLineRow> lines(int accountId, int orderId) const;
    // Lines with an open balance, oldest order first.
    QList<OrderLineRow> openLines(int accountId) const;
    // Every line of the account (productId 0) or its lines of one product, newest order first.
    QList<OrderLineRow> productLines(int accountId, int productId) const;
    std::optional<OrderLineRow> line(int lineId) const;

    // The open balance of the account's line is given up entirely.
    Change deleteBalance(int accountId, int lineId);
    // The open balance becomes newBalance (above 0, at most what was ordered less what was delivered).
    Change changeBalance(int accountId, int lineId, double newBalance);
    // The line's unit price and single discount rate change; its amounts and its order's totals follow.
    Change changePrice(int accountId, int lineId, double unitPrice, double rate);

    StateOutcome changeState(const StateChange &change);
    // The same within the caller's transaction, which it leaves to roll back when the outcome is not
    // Done; `changed` tells whether anything differed from what was stored.
    static StateOutcome applyState(Transaction &transaction, const StateChange &change, bool *changed = nullptr);

    // Orders received from the start of `from` to the end of `to`, by date.
    QList<OrderSummary> receivedOrders(const QDate &from, const QDate &to, Scope scope) const;
    // Products of those orders, the best sold (by quantity) first.
    QList<SoldProduct> soldProducts(const QDate &from, const QDate &to, Scope scope) const;

private:
    QList<OrderLineRow> selectLines(const QString &where, const QVariantList &values) const;

    Database &m_database;
};
