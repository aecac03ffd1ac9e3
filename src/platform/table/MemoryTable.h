#pragma once

#include "platform/table/FieldType.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class TableContents;
class TableReader;

// The in-memory client table: typed fields and rows, filled whole from a packet or a reader,
// located, filtered and walked by the screens, shown by a grid through TableModel.
//
// Storage is by column (numbers in flat arrays, text as UTF-8 in one buffer per column) so that a
// large search result costs about what its packet costs. A closed table has no fields and no rows.
//
// The table belongs to one thread at a time: a background step may fill it while no grid is
// attached; the change signals are only for an attached model on the table's own thread.
class MemoryTable : public QObject
{
    Q_OBJECT

public:
    using RowPredicate = std::function<bool(const MemoryTable &table, int row)>;

    explicit MemoryTable(QObject *parent = nullptr);
    ~MemoryTable() override;

    // Replaces fields and rows with the packet's; on failure the table keeps what it held.
    bool loadPacket(const QByteArray &encoded, QString *error = nullptr);
    // Copies every remaining row of the reader with its column names and types; on failure
    // the table keeps what it held.
    bool copyFrom(TableReader &reader, QString *error = nullptr);
    // Replaces fields and rows with contents built elsewhere (a background step); display formats
    // start empty as after a packet load. Null contents leave the table as it is.
    void load(TableContents contents);
    // Opens the table empty with declared fields (tables the client fills itself).
    void create(const QList<FieldDef> &fields);

    bool isOpen() const;
    void close();
    // Removes every row; the fields, their display formats and the open state stay.
    void empty();

    const QList<FieldDef> &fields() const;
    int fieldCount() const;
    // Case-insensitive, as field names are; -1 when there is no such field.
    int fieldIndex(const QString &name) const;

    // Rows that pass the filter (all rows without one), in table order. Row numbers of the
    // accessors below count these rows.
    int rowCount() const;
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString &fieldName) const;
    bool isNull(int row, int field) const;
    // Record number of a row in the unfiltered table, counting from 0.
    int recordNumber(int row) const;

    // Appends a row (one cell per field, converted to the field's type; a null QVariant is null).
    bool appendRow(const QVariantList &cells, QString *error = nullptr);
    bool setValue(int row, int field, const QVariant &value);

    // Display format of a number field, for example "#,###,##0.00"; empty for the default display.
    void setDisplayFormat(int field, const QString &format);
    QString displayFormat(int field) const;
    QString displayText(int row, int field, const QLocale &locale) const;

    // Row of the first record whose fields equal the values (exact match, null matches null),
    // -1 when none; the found row becomes the current row.
    int locate(const QStringList &fieldNames, const QVariantList &values);
    int locate(const QString &fieldName, const QVariant &value);

    void setFilter(RowPredicate predicate);
    void setFilter(const QString &fieldName, const QVariant &value);
    void clearFilter();
    bool isFiltered() const;

    // Cursor for the screens that walk a table: current row, -1 when the table has no rows.
    int currentRow() const;
    void setCurrentRow(int row); // ignored when out of range
    void first();
    void next();
    bool atEnd() const;
    QVariant fieldValue(const QString &fieldName) const;

    // Bytes held by the rows, for the memory report of the benchmark.
    qint64 storageBytes() const;

signals:
    void aboutToReset();
    void resetDone();
    void valueChanged(int row, int field);
    // Around appendRow on an unfiltered table: the new row gets this row number.
    void aboutToAppend(int row);
    void appended();
    void displayFormatChanged(int field);

private:
    friend class TableContents;
    struct Storage;
    void replaceStorage(std::unique_ptr<Storage> storage);
    void applyFilter();
    int storageRow(int row) const;

    std::unique_ptr<Storage> d;
    RowPredicate filter;
    QList<int> visible; // unfiltered record numbers, used only while filtered
    int current = -1;
};

// Fields and rows of a table that belong to no table yet: a background step builds them from a
// packet or a reader, and the table's own thread puts them in with MemoryTable::load.
class TableContents
{
public:
    TableContents();
    ~TableContents();
    TableContents(TableContents &&) noexcept;
    TableContents &operator=(TableContents &&) noexcept;

    // Null contents with *error set when the bytes are not a table.
    static TableContents fromPacket(const QByteArray &encoded, QString *error = nullptr);
    static TableContents fromReader(TableReader &reader, QString *error = nullptr);

    bool isNull() const { return d == nullptr; }
    int rowCount() const;

private:
    friend class MemoryTable;
    std::unique_ptr<MemoryTable::Storage> d;
};
