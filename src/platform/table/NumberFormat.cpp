/*
 * Formats numbers by a pattern of '#', '0', ',' and one '.', rounding half up on a string of
 * decimal digits rather than on the binary value. The constructor reads the pattern into minimum
 * integer digits, minimum and maximum decimals and grouping; format then rounds, trims, pads and
 * groups with the locale's signs. roundToCents reuses it to round a value to two decimals through
 * its text.
 */
#include "platform/table/NumberFormat.h"

#include <cmath>

using namespace Qt::StringLiterals;

NumberFormat::NumberFormat(const QString &pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    if (integerPart.isEmpty() && decimalPart.isEmpty())
        return;
    // Any character other than '#', '0' or ',' before the point leaves the format invalid; a comma
    // anywhere there turns on grouping by threes.
    for (const QChar c : integerPart) {
        if (c == u',')
            grouping = true;
        else if (c == u'0')
            ++minIntegerDigits;
        else if (c != u'#')
            return;
    }
    bool optionalSeen = false;
    // After the point, zeros are required only before the first '#', and a '0' after a '#' makes
    // the pattern invalid: ".0#" gives one to two decimals, ".#0" is refused.
    for (const QChar c : decimalPart) {
        if (c == u'0' && !optionalSeen)
            ++minDecimals;
        else if (c == u'#')
            optionalSeen = true;
        else
            return;
        ++maxDecimals;
    }
    valid = true;
}

QString NumberFormat::format(double value, const QLocale &locale) const
{
    if (!valid || !std::isfinite(value))
        return locale.toString(value);

    // 15 significant digits as d.dddddddddddddde±x, then placed around the decimal point.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    const int exponent = scientific.mid(e + 1).toInt();
    // For 1234.5 the text is 1.23450000000000e+03: exponent 3, digits 123450000000000, four
    // integer digits; 0.0125 gets one zero in front, as 0125....
    QByteArray digits = scientific.left(e).remove(1, 1).toLatin1();
    int integerDigits = exponent + 1;
    if (integerDigits <= 0) {
        digits.prepend(QByteArray(-integerDigits, '0'));
        integerDigits = 0;
    } else if (integerDigits > digits.size()) {
        digits.append(QByteArray(integerDigits - digits.size(), '0'));
    }

    const qsizetype keep = integerDigits + maxDecimals;
    // keep digits stay and the next one decides: 0.125 with two decimals keeps 12, sees 5 and
    // gives 13, that is 0.13.
    const bool roundUp = digits.size() > keep && digits.at(keep) >= '5';
    digits = digits.left(keep).leftJustified(keep, '0');
    if (roundUp) {
        qsizetype i = keep - 1;
        // A carry past the first digit adds one: 9.996 with two decimals keeps 999, becomes 000
        // with a 1 in front, that is 10.00.
        for (; i >= 0 && digits.at(i) == '9'; --i)
            digits[i] = '0';
        if (i >= 0) {
            digits[i] = char(digits.at(i) + 1);
        } else {
            digits.prepend('1');
            ++integerDigits;
        }
    }

    QByteArray whole = digits.left(integerDigits);
    QByteArray fraction = digits.mid(integerDigits);
    // Leading zeros go and minIntegerDigits puts them back, so 0.5 shows as .50 with "#.00" and as
    // 0.50 with "0.00".
    while (!whole.isEmpty() && whole.front() == '0')
        whole.remove(0, 1);
    while (fraction.size() > minDecimals && fraction.back() == '0')
        fraction.chop(1);
    // A value that rounds to zero is written without a sign.
    const bool zero = whole.isEmpty() && fraction.count('0') == fraction.size();
    if (whole.size() < minIntegerDigits)
        whole.prepend(QByteArray(minIntegerDigits - whole.size(), '0'));

    QString text;
    if (value < 0 && !zero)
        text += locale.negativeSign();
    const QString group = locale.groupSeparator();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits after it: 1234567
        // gives 1,234,567.
        if (grouping && i > 0 && (whole.size() - i) % 3 == 0)
            text += group;
        text += QLatin1Char(whole.at(i));
    }
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + QString::fromLatin1(fraction);
    return text;
}

QString NumberFormat::general(double value, const QLocale &locale)
{
    QLocale plain = locale;
    // Up to 15 significant digits, with no group separators.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}

QLocale NumberFormat::displayLocale(const QLocale &system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Turkish, QLocale::Turkey);
    return system;
}

double NumberFormat::roundToCents(double x, const QLocale &locale)
{
    // Infinity and NaN have no digits to round; they pass through rather than turning into
    // an unreadable text.
    if (!std::isfinite(x))
        return x;
    // Only the 15 digits format looks at are rounded, so 2.675, stored slightly below, still gives
    // 2.68; a text the locale cannot read back leaves x as it was.
    QString text = NumberFormat(u"#,###,##.00"_s).format(x, locale);
    text.remove(locale.groupSeparator());
    bool ok = false;
    const double rounded = locale.toDouble(text, &ok);
    return ok ? rounded : x;
}
