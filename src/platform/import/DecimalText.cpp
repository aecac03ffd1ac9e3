#include "platform/import/DecimalText.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

std::optional<double> DecimalText::parse(const QString &text, Mark mark)
{
    QString s = text.trimmed();
    s.remove(u' ');
    s.remove(QChar(0x00A0));
    // "0.125" is a decimal: no one groups the thousands of a number that begins with 0.
    static const QRegularExpression thousands(uR"(^[+-]?[1-9]\d{0,2}(\.\d{3})+$)"_s);
    switch (mark) {
    case Mark::Either:
        // "1.250,5" has a comma, so dots go: 1250.5. "1.000" fits the pattern: 1000. "2.5" does
        // not (groups need three digits): 2.5.
        if (s.contains(u',')) {
            s.remove(u'.');
            s.replace(u',', u'.');
        } else if (thousands.match(s).hasMatch()) {
            s.remove(u'.');
        }
        break;
    case Mark::Comma:
        s.remove(u'.');
        s.replace(u',', u'.');
        break;
    case Mark::Point:
        s.remove(u',');
        break;
    }
    bool ok = false;
    const double value = s.toDouble(&ok);
    if (s.isEmpty() || !ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
