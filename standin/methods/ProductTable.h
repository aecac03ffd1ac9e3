#pragma once

#include "storage/CatalogueStore.h"

#include <QByteArray>
#include <QList>

// The product lists as packets: the stock list, the new products and the campaign products share
// the column vocabulary; the new list adds INDIRIM, the campaign list ESKIFIYAT and INDIRIM and
// carries the campaign price in FIYAT.
//
// Prices for one account: FIYAT is the unit price that goes into the basket, NETFIYAT the price
// after the account's four discounts (rounded), KDVDAHIL the net price with VAT. A product on
// campaign is sold at its campaign price with no further discount (K 1, KAMPFIYAT = FIYAT =
// NETFIYAT); customer type 4 sees no campaigns, so there K and KAMPFIYAT are 0 and the list price
// with discounts applies.
namespace ProductTable {

enum class List { Stock, New, Campaign };

QByteArray build(List list, const QList<Product> &products, const CatalogueStore::DiscountTable &discounts,
                 int customerType);

// The unit price and discounts an account gets for a product, as the lists show them.
struct Offer
{
    double unitPrice = 0;
    Pricing::Rates rates{};
    bool campaign = false;
};
Offer offer(const Product &product, const CatalogueStore::DiscountTable &discounts, int customerType);

} // namespace ProductTable
