#include "util/ParaBicimi.h"

#include "platform/table/MemoryTable.h"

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
    return NumberFormat::roundToCents(x, yerel);
}
