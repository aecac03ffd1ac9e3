#pragma once

#include <QString>

#include <array>

// The server's price arithmetic, step for step the one the stock detail window previews with, so a
// line costs in the basket what the window showed. Discounts compound in their order
// (amount × (1−d1)(1−d2)(1−d3)(1−d4)); a rate of 0 or below is skipped; money is rounded to two
// decimals, halves away from zero, by the same rounding the client uses.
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

// A line is priced from its net unit price, as an invoice line is: the discount chain runs over
// unit price × quantity, its result divided by the quantity gives the net unit price, and the net
// unit price times the quantity is the line's net. Every amount of the line is rounded to kuruş on
// its own and the VAT is taken on the line's net, as the stock detail window previews the line, so
// the basket line is what the window showed.
struct LineAmounts
{
    double gross = 0;    // unit price × quantity
    double discount = 0; // gross − net
    double net = 0;      // net unit price × quantity
    double netUnit = 0;  // after the discounts, per unit
    double vatUnit = 0;  // netUnit with VAT, as a price to show
    double total = 0;    // net + vat
    double vat = 0;      // VAT of net
};
// The VAT of a line's net amount at the line's rate.
double vatOf(double net, int vatPercent);
LineAmounts line(double unitPrice, double quantity, int vatPercent, const Rates &rates);

} // namespace Pricing
