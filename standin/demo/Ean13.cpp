/*
 * Computes and checks EAN-13 check digits, weighting the first twelve digits 1 and 3 in turn.
 */
#include "demo/Ean13.h"

int Ean13::checkDigit(const QString &twelveDigits)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // For 869100007919 the weighted sum is 100, and the outer % 10 turns 10 into 0.
    return (10 - sum % 10) % 10;
}

QString Ean13::complete(const QString &twelveDigits)
{
    return twelveDigits + QString::number(checkDigit(twelveDigits));
}

bool Ean13::isValid(const QString &code)
{
    if (code.size() != 13)
        return false;
    for (QChar c : code) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return checkDigit(code) == code.at(12).digitValue();
}
