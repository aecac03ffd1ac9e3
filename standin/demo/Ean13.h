#pragma once

#include <QString>

namespace Ean13 {

// The check digit of the first twelve digits.
int checkDigit(const QString &twelveDigits);
// The full 13-digit code for twelve digits.
QString complete(const QString &twelveDigits);
bool isValid(const QString &code);

} // namespace Ean13
