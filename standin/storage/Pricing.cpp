#include "storage/Pricing.h"

#include "platform/table/NumberFormat.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

double Pricing::round2(double value)
{
    // The client rounds the value's decimal digits (1.005 up, though stored as 1.00499…). Away from
    // a half cent that is plain rounding of value × 100, a thousand times cheaper than the client's
    // text round trip; near one, and for huge values, the client's own rounding decides.
    const double cents = std::fabs(value) * 100.0;
    if (std::isfinite(cents)) {
        const double margin = std::max(1e-6, cents * 1e-11);
        if (std::fabs(cents - std::floor(cents) - 0.5) > margin) {
            const double rounded = std::round(cents) / 100.0;
            return rounded == 0 ? 0.0 : std::copysign(rounded, value);
        }
    }
    return NumberFormat::roundToCents(value, QLocale::c());
}

namespace {

// Intermediate values are kept in the widest floating type, as the client's preview keeps them.
long double chain(long double amount, const Pricing::Rates &rates)
{
    long double g = amount;
    for (double rate : rates) {
        if (rate > 0)
            g -= g * rate / 100.0L;
    }
    return g;
}

} // namespace

double Pricing::afterDiscounts(double amount, const Rates &rates)
{
    return double(chain(amount, rates));
}

double Pricing::netPrice(double unitPrice, const Rates &rates)
{
    return round2(afterDiscounts(unitPrice, rates));
}

double Pricing::withVat(double net, int vatPercent)
{
    return round2(double(net * (1.0L + vatPercent / 100.0L)));
}

double Pricing::vatOf(double net, int vatPercent)
{
    return round2(double(net * (vatPercent / 100.0L)));
}

QString Pricing::discountText(const Rates &rates)
{
    QStringList parts;
    for (double rate : rates) {
        if (rate > 0)
            parts.append(QString::number(round2(rate), 'g', 6).replace(u'.', u','));
    }
    return parts.isEmpty() ? u"0"_s : parts.join(u'+');
}

Pricing::LineAmounts Pricing::line(double unitPrice, double quantity, int vatPercent, const Rates &rates)
{
    LineAmounts amounts;
    if (quantity <= 0)
        return amounts;
    amounts.gross = round2(unitPrice * quantity);
    const long double q = quantity;
    amounts.netUnit = round2(double(round2(double(chain(unitPrice * q, rates))) / q));
    amounts.net = round2(double(amounts.netUnit * q));
    amounts.discount = round2(amounts.gross - amounts.net);
    amounts.vatUnit = withVat(amounts.netUnit, vatPercent);
    amounts.vat = vatOf(amounts.net, vatPercent);
    amounts.total = round2(amounts.net + amounts.vat);
    return amounts;
}
