/*
 * Provides the product's columns and their values as two parallel lists, which the basket line and
 * order line tables append to their own columns.
 */
#include "methods/LineProductColumns.h"

using namespace Qt::StringLiterals;

namespace LineProductColumns {

const QList<FieldDef> &fields()
{
    // Built once, on the first call, and shared after that; its thirteen entries must keep the
    // order that values() fills.
    static const QList<FieldDef> list = {
        {u"OEM1"_s, FieldType::Text, 40},        {u"OEM2"_s, FieldType::Text, 40},
        {u"OEM3"_s, FieldType::Text, 40},        {u"OEM4"_s, FieldType::Text, 40},
        {u"STOK_STOKNO"_s, FieldType::Int32, 0}, {u"URETICIKODU"_s, FieldType::Text, 40},
        {u"DIGERADI"_s, FieldType::Text, 120},   {u"DPKOD"_s, FieldType::Text, 20},
        {u"MARKA"_s, FieldType::Text, 40},       {u"MODEL"_s, FieldType::Text, 60},
        {u"ANAGRUP"_s, FieldType::Text, 40},     {u"OZELKOD"_s, FieldType::Text, 20},
        {u"PKOD"_s, FieldType::Text, 20},
    };
    return list;
}

QVariantList values(const Product &p)
{
    // One value per field in the same order; p.id fills STOK_STOKNO.
    return {p.oem1,   p.oem2,  p.oem3,  p.oem4,      p.id,          p.makerCode, p.otherName,
            p.dpCode, p.brand, p.model, p.mainGroup, p.specialCode, p.pCode};
}

} // namespace LineProductColumns
