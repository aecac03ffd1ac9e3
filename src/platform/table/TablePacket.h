#pragma once

#include "platform/table/FieldType.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class TableColumn;

// The table form that packets and readers take on the wire: one CBOR map
//   {"columns": [{"name": ..., "type": ..., "size": ...}, ...], "rows": [[cell, ...], ...]}
// Cells: int32/int64 as integers, double and datetime as float64, bool, text as UTF-8 text,
// blob as a byte string, null as CBOR null.

class TableWriter
{
public:
    explicit TableWriter(QList<FieldDef> fields);
    ~TableWriter();

    const QList<FieldDef> &fields() const;

    // One QVariant per column; a null QVariant is written as null. A datetime cell may also be a
    // QDate or QDateTime. A row with the wrong cell count or a cell that does not fit its column
    // is not written: false, and error() says why.
    bool addRow(const QVariantList &cells);
    QString error() const;
    qsizetype rowCount() const;

    // The encoded table; the writer is spent afterwards.
    QByteArray finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Forward-only reader over an encoded table. Cells come back as QVariant:
// int32 -> int, int64 -> qlonglong, double/datetime -> double, bool -> bool, text -> QString,
// blob -> QByteArray, null -> QVariant().
class TableReader
{
public:
    // Parses the column list; nullptr with *error set when the bytes are not a table.
    static std::unique_ptr<TableReader> open(const QByteArray &encoded, QString *error = nullptr);
    ~TableReader();

    const QList<FieldDef> &fields() const;
    // The rows still to come when the packet says (0 when it does not), never more than its bytes
    // could hold: room to reserve before a load.
    qsizetype rowCountHint() const;

    // Moves to the next row. False at the end, or on malformed data (error() then says why).
    bool next();
    // The same, appending the row's cells straight to columns (one per field, of the fields' types)
    // instead of keeping them as values: a table is filled without a QVariant per cell. row() and
    // value() stay empty.
    bool nextInto(TableColumn *columns);
    const QVariant &value(int column) const;
    const QVariantList &row() const;
    QString error() const;

private:
    TableReader();
    struct Private;
    std::unique_ptr<Private> d;
};
