#pragma once

#include "methods/CallerCheck.h"
#include "storage/BasketStore.h"
#include "storage/CatalogueStore.h"

// A new basket line for a product at the caller's own price and discounts, whatever the client
// sent: the values the product lists and the detail window showed.
namespace BasketOffer {

NewBasketLine line(const Product &product, const CatalogueStore::DiscountTable &discounts, const Caller &caller,
                   double quantity);

// "Sepette bir üründen en çok … adet olabilir."
QString tooMuchText();

} // namespace BasketOffer
