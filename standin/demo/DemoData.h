#pragma once

#include <cstdint>
#include <functional>

class Database;

struct DemoSummary
{
    int products = 0;
    int pictures = 0;
    int accounts = 0;
    int users = 0;
    int orders = 0;
    int statementEntries = 0;
};

// Fills an empty, migrated database with the demo business: catalogue with pictures, customer
// accounts and their discounts, representatives, users of every customer type, delivery and cargo
// choices, earlier orders, invoices, collections and statement entries, announcements, news line,
// banners and adverts. The same seed gives the same data. All in one transaction.
namespace DemoData {

constexpr std::uint64_t defaultSeed = 20261211;
// At most this many products get a stored picture (every seventh product until then).
constexpr int maxPictures = 3000;
// Password of every demo user.
inline constexpr char16_t password[] = u"1234";

// Throws StorageError when the database already holds products. progress gets the number of
// products written so far.
DemoSummary create(Database &database, int productCount, std::uint64_t seed = defaultSeed,
                   const std::function<void(int)> &progress = {});

} // namespace DemoData
