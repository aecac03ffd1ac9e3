#pragma once

#include <QString>

// Column kinds of tables that travel as packets or readers and live in the in-memory table.
enum class FieldType {
    Int32,
    Int64,
    Double,
    Bool,
    Text,     // size = declared width
    DateTime, // double day number counted from 1899-12-30
    Blob,
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;

    bool operator==(const FieldDef &) const = default;
};

// Wire names of the kinds: "int32", "int64", "double", "bool", "text", "datetime", "blob".
QString fieldTypeName(FieldType type);
bool fieldTypeFromName(const QString &name, FieldType *type);
