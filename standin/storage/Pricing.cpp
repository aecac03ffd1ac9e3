#include "storage/Pricing.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

double Pricing::round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

double Pricing::afterDiscounts(double amount, const Rates &rates)
{
    long double g = amount;
    for (double rate : rates) {
        if (rate > 0)
            g -= g * rate / 100.0L;
    }
    return double(g);
}

double Pricing::netPrice(double unitPrice, const Rates &rates)
{
    return round2(afterDiscounts(unitPrice, rates));
}

double Pricing::withVat(double net, int vatPercent)
{
    return round2(net * (1.0 + vatPercent / 100.0));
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
    amounts.gross = round2(unitPrice * quantity);
    amounts.net = round2(afterDiscounts(amounts.gross, rates));
    amounts.discount = round2(amounts.gross - amounts.net);
    amounts.netUnit = quantity > 0 ? round2(amounts.net / quantity) : 0;
    amounts.vat = round2(amounts.net * vatPercent / 100.0);
    return amounts;
}
