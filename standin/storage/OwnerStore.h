#pragma once

#include <QString>

#include <optional>

class Database;

// The account a numbered thing belongs to, so that a call naming it by number alone can be held to
// the caller's accounts.
class OwnerStore
{
public:
    enum class Kind {
        Order,
        OrderLine,
        BasketLine,
        Invoice,
        Collection,
        CardPayment,
    };

    explicit OwnerStore(Database &database) : m_database(database) {}

    // nullopt when there is no such thing.
    std::optional<int> accountOf(Kind kind, qint64 id) const;
    // The account of the user a computer identity is registered for.
    std::optional<int> accountOfMachine(const QString &machineId) const;

private:
    Database &m_database;
};
