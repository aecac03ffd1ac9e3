/*
 * Maps each field kind to its wire name and back through one table of pairs, so both directions
 * read the same names.
 */
#include "platform/table/FieldType.h"

using namespace Qt::StringLiterals;

namespace {

struct TypeName
{
    FieldType type;
    QLatin1StringView name;
};

constexpr TypeName typeNames[] = {
    {FieldType::Int32, "int32"_L1}, {FieldType::Int64, "int64"_L1}, {FieldType::Double, "double"_L1},
    {FieldType::Bool, "bool"_L1},   {FieldType::Text, "text"_L1},   {FieldType::DateTime, "datetime"_L1},
    {FieldType::Blob, "blob"_L1},
};

} // namespace

QString fieldTypeName(FieldType type)
{
    for (const TypeName &entry : typeNames) {
        if (entry.type == type)
            return QString(entry.name);
    }
    return QString();
}

// Matching is case-sensitive; type may be null to only test the name, and it is left untouched
// when no name matches.
bool fieldTypeFromName(const QString &name, FieldType *type)
{
    for (const TypeName &entry : typeNames) {
        if (name == entry.name) {
            if (type)
                *type = entry.type;
            return true;
        }
    }
    return false;
}
