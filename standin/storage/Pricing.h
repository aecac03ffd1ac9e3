#pragma once

#include <QString>

#include <array>

// The server's price arithmetic. Discounts compound in their order (list × (1−d1)(1−d2)(1−d3)(1−d4));
// a rate of 0 or below is skipped, as the client's own preview does; money is rounded to two
// decimals, halves away from zero.
namespace Pricing {

using Rates = std::array<double, 4>;

double round2(double value);
// amount after the four discounts, unrounded.
double afterDiscounts(double amount, const Rates &rates);
// Net unit price rounded, and with VAT.
double netPrice(double unitPrice, const Rates &rates);
double withVat(double net, int vatPercent);
// "10+5" for 10 % then 5 %; "12,5" for a fraction; "0" without discount.
QString discountText(const Rates &rates);

struct LineAmounts
{
    double gross = 0;    // unit price × quantity
    double discount = 0; // gross − net
    double net = 0;      // after the discounts
    double netUnit = 0;  // net / quantity
    double vat = 0;      // VAT on net
};
LineAmounts line(double unitPrice, double quantity, int vatPercent, const Rates &rates);

} // namespace Pricing
