/*
 * Applies the money and quantity display patterns to a MemoryTable's fields, and formats or rounds
 * single amounts through NumberFormat, whose locale decides the separators.
 */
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

void MiktarFormatla(MemoryTable &table)
{
    static const QStringList miktarlar = {u"MIKTAR"_s, u"TESLIMEDILEN"_s,  u"KALAN"_s,
                                          u"ELDEKI"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s};
    for (const QString &alan : miktarlar) {
        // A field name missing from the table gives -1 and is skipped, so a table without quantity
        // fields keeps the money format ParaFormatla gave it.
        const int i = table.fieldIndex(alan);
        if (i >= 0 && table.fields().at(i).type == FieldType::Double)
            table.setDisplayFormat(i, QString::fromUtf16(MiktarBicimi));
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
