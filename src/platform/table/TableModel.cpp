/*
 * Presents a MemoryTable to Qt views. attach resets the model and relays the table's reset,
 * append, value and format signals as model notifications, and data reads each cell from the table
 * by role. Display text comes from the table in the model's locale, raw values go out through
 * RawValueRole, and bool fields show as check states instead of text.
 */
#include "platform/table/TableModel.h"

#include "platform/table/MemoryTable.h"
#include "platform/table/NumberFormat.h"

TableModel::TableModel(QObject *parent) : QAbstractTableModel(parent), locale(NumberFormat::displayLocale()) {}

void TableModel::attach(MemoryTable *table)
{
    // The old connections are dropped inside the reset, so signals from a table no longer attached
    // never reach the view.
    beginResetModel();
    for (const QMetaObject::Connection &connection : std::as_const(connections))
        disconnect(connection);
    connections.clear();
    source = table;
    if (table) {
        connections = {
            connect(table, &MemoryTable::aboutToReset, this, &TableModel::beginResetModel),
            connect(table, &MemoryTable::resetDone, this, &TableModel::endResetModel),
            connect(table, &MemoryTable::aboutToAppend, this,
                    [this](int row) { beginInsertRows(QModelIndex(), row, row); }),
            connect(table, &MemoryTable::appended, this, &TableModel::endInsertRows),
            connect(table, &MemoryTable::valueChanged, this,
                    [this](int row, int field) {
                        // Only this one cell changes; no role list is given, so views refresh all
                        // its roles.
                        const QModelIndex cell = index(row, field);
                        emit dataChanged(cell, cell);
                    }),
            connect(table, &MemoryTable::displayFormatChanged, this,
                    [this](int field) {
                        // Only the display text of that one field is refreshed, because a format
                        // change leaves the raw values as they were.
                        if (rowCount() > 0)
                            emit dataChanged(index(0, field), index(rowCount() - 1, field), {Qt::DisplayRole});
                    }),
            // A table freed while attached leaves the model empty rather than dangling.
            connect(table, &QObject::destroyed, this, [this] { attach(nullptr); }),
        };
    }
    endResetModel();
}

void TableModel::detach()
{
    attach(nullptr);
}

MemoryTable *TableModel::table() const
{
    return source;
}

void TableModel::setLocale(const QLocale &value)
{
    locale = value;
    // Every cell's display text is refreshed in the new locale.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !source ? 0 : source->rowCount();
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !source ? 0 : source->fieldCount();
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    // checkIndex turns away indexes of another model, rows or columns out of range, and child
    // indexes.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !source)
        return QVariant();
    const FieldType type = source->fields().at(index.column()).type;
    switch (role) {
    case Qt::DisplayRole:
        // Bool fields carry no text, only the check state below.
        if (type == FieldType::Bool)
            return QVariant();
        return source->displayText(index.row(), index.column(), locale);
    case RawValueRole:
        return source->value(index.row(), index.column());
    case Qt::CheckStateRole:
        if (type != FieldType::Bool)
            return QVariant();
        return source->value(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Integer and double fields are right-aligned; date-times, text, blobs and bools stay
        // left.
        if (type == FieldType::Int32 || type == FieldType::Int64 || type == FieldType::Double)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the fields fall back to the base class.
    if (orientation != Qt::Horizontal || !source || section < 0 || section >= source->fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == FieldNameRole)
        return source->fields().at(section).name;
    return QVariant();
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells can be selected but not edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
