#include "util/ParaBicimi.h"

#include "platform/table/MemoryTable.h"

#include <cmath>

using namespace Qt::StringLiterals;

void ParaFormatla(MemoryTable &table)
{
    const QString format = QString::fromUtf16(ParaBicimi);
    for (int i = 0; i < table.fieldCount(); ++i) {
        if (table.fields().at(i).type == FieldType::Double)
            table.setDisplayFormat(i, format);
    }
}

QString ParaYaz(double tutar, const QLocale &yerel)
{
    return NumberFormat(QString::fromUtf16(ParaBicimi)).format(tutar, yerel);
}

double Yuvarla2(double x, const QLocale &yerel)
{
    // Infinity and NaN have no digits to round; they pass through rather than turning into
    // an unreadable text.
    if (!std::isfinite(x))
        return x;
    QString text = NumberFormat(u"#,###,##.00"_s).format(x, yerel);
    text.remove(yerel.groupSeparator());
    bool ok = false;
    const double rounded = yerel.toDouble(text, &ok);
    return ok ? rounded : x;
}
