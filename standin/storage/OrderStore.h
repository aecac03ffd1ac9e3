#pragma once

#include <QList>
#include <QString>

#include <optional>

class Database;

// A delivery kind, cargo kind or cargo company as the order panel lists it.
struct Choice
{
    int id = 0;
    QString name;
    QString warning; // cargo companies only
};

struct OrderRequest
{
    int accountId = 0;
    int userId = 0;
    int deliveryId = 0;
    int cargoKindId = 0;
    int cargoCompanyId = 0;
    QString note;
};

// The footer fields of an order, as the order detail shows them.
struct OrderFooter
{
    QString customerNote;
    QString state;
    QString placedBy;
    QString cargoCompany;
    QString ourNote;
    QString delivery;
    QString cargoKind;
    QString representativeNote;
};

// Orders and the choices an order is sent with.
class OrderStore
{
public:
    enum class Outcome {
        Stored,
        // Nothing ticked, but the account's last order, stored less than resendWindow ago, was sent
        // with the same delivery, cargo, company and note: a resend after a lost reply.
        AlreadyStored,
        NothingTicked,
        UnknownAccount,
        UnknownDelivery,
        UnknownCargoKind,
        UnknownCargoCompany
    };

    // How long after an order a repeat of it with nothing ticked counts as its resend.
    static constexpr int resendWindowSeconds = 120;

    explicit OrderStore(Database &database) : m_database(database) {}

    QList<Choice> deliveryKinds() const;
    QList<Choice> cargoKinds() const;
    QList<Choice> cargoCompanies(int kindId) const;

    // Moves exactly the ticked basket lines of the account into one new order with its lines and
    // totals, in one transaction: either all of it happens or nothing does. The account stays locked
    // meanwhile, so no tick changes while the order takes its lines.
    Outcome submit(const OrderRequest &request, int *orderId = nullptr);

    std::optional<OrderFooter> footer(int orderId) const;

    // The text of an order state code (2 received … 7 shipped).
    static QString stateText(int state);

private:
    QList<Choice> choices(const QString &sql, const QVariantList &values) const;

    Database &m_database;
};
