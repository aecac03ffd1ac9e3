/*
 * Builds a new basket line from the catalogue product and the resolved caller, priced through
 * ProductTable::offer with the caller's price type and the account's discounts, and formats the
 * quantity-limit message.
 */
#include "methods/BasketOffer.h"

#include "methods/ProductTable.h"

using namespace Qt::StringLiterals;

NewBasketLine BasketOffer::line(const Product &product, const CatalogueStore::DiscountTable &discounts,
                                const Caller &caller, double quantity)
{
    const ProductTable::Offer offer = ProductTable::offer(product, discounts, caller.priceType);
    NewBasketLine line;
    line.accountId = caller.accountId;
    line.userId = caller.user.id;
    line.productId = product.id;
    line.barcode = product.code;
    line.name = product.name;
    line.quantity = quantity;
    line.vat = product.vat;
    line.unitPrice = offer.unitPrice;
    line.rates = offer.rates;
    line.campaign = offer.campaign;
    return line;
}

QString BasketOffer::tooMuchText()
{
    // The limit prints with no decimals; a limit of 500 shows as 500.
    return u"Sepette bir üründen en çok %1 adet olabilir."_s.arg(BasketStore::maxQuantity, 0, 'f', 0);
}
