#pragma once

#include <QLocale>
#include <QString>

// Display patterns for numbers in the form "#,###,##0.00": a comma anywhere in the integer part
// groups digits by thousands, each "0" before the point is a digit always written, each "0" after
// it a decimal always written, each "#" after it a decimal written when not zero. Rounding is to
// the nearest, halves away from zero, on the number's 15 significant digits. Separators come
// from the locale.
class NumberFormat
{
public:
    explicit NumberFormat(const QString &pattern);

    bool isValid() const { return valid; }
    QString format(double value, const QLocale &locale) const;

    // The general number form, for quantities and rates read as plain numbers ("2,5", "12", "0,125"): up
    // to 15 significant digits, as many decimals as the value has, no grouping, the locale's separators.
    static QString general(double value, const QLocale &locale);

    // The locale numbers are shown with: the system's, or the Turkish one where the system has no
    // regional settings (the C/POSIX locale).
    static QLocale displayLocale(const QLocale &system = QLocale::system());

    // x rounded to two decimals, halves away from zero, by writing it with "#,###,##.00", removing
    // the thousands separators and reading it back with the same separators. Not finite: unchanged.
    static double roundToCents(double x, const QLocale &locale);

private:
    bool valid = false;
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};
