#include "platform/grid/GridModel.h"

#include "platform/table/TableModel.h"

#include <QCollator>

#include <algorithm>

GridModel::GridModel(QObject *parent) : QAbstractProxyModel(parent) {}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    gridColumns = columns;
    filters.clear();
    sortColumn = -1;
    resolveColumns();
    rebuildRows();
    endResetModel();
}

const QList<GridColumn> &GridModel::columns() const
{
    return gridColumns;
}

int GridModel::columnOf(const QString &field) const
{
    for (int i = 0; i < gridColumns.size(); ++i) {
        if (gridColumns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void GridModel::setTableModel(TableModel *model)
{
    setSourceModel(model);
}

TableModel *GridModel::tableModel() const
{
    return static_cast<TableModel *>(sourceModel());
}

void GridModel::setSourceModel(QAbstractItemModel *model)
{
    beginResetModel();
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        // Rows arriving or leaving one by one are rare (tables the client fills itself); they
        // reset the grid like a reload does.
        const auto begin = [this] { beginResetModel(); };
        const auto end = [this] {
            resolveColumns();
            rebuildRows();
            endResetModel();
        };
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, begin);
        connect(model, &QAbstractItemModel::modelReset, this, end);
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
        connect(model, &QAbstractItemModel::rowsInserted, this, end);
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                    if (topLeft.row() == bottomRight.row()) {
                        const QModelIndex row = mapFromSource(topLeft.siblingAtColumn(0));
                        if (row.isValid() && columnCount() > 0)
                            emit dataChanged(index(row.row(), 0), index(row.row(), columnCount() - 1), roles);
                    } else if (rowCount() > 0 && columnCount() > 0) {
                        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), roles);
                    }
                });
    }
    resolveColumns();
    rebuildRows();
    endResetModel();
}

void GridModel::resolveColumns()
{
    sourceColumns.clear();
    QHash<QString, int> byName;
    if (QAbstractItemModel *model = sourceModel()) {
        for (int c = 0; c < model->columnCount(); ++c)
            byName.insert(model->headerData(c, Qt::Horizontal, TableModel::FieldNameRole).toString().toUpper(), c);
    }
    for (const GridColumn &column : std::as_const(gridColumns))
        sourceColumns.append(column.bound ? byName.value(column.field.toUpper(), -1) : -1);
}

QString GridModel::sourceText(int sourceRow, int column) const
{
    const int sourceColumn = sourceColumns.value(column, -1);
    if (sourceColumn < 0)
        return QString();
    return sourceModel()->index(sourceRow, sourceColumn).data(Qt::DisplayRole).toString();
}

bool GridModel::passes(int sourceRow, int skipColumn) const
{
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        if (it.key() != skipColumn && !it.value().contains(sourceText(sourceRow, it.key())))
            return false;
    }
    return true;
}

void GridModel::rebuildRows()
{
    rows.clear();
    sourceToRow.clear();
    identity = filters.isEmpty() && sortColumn < 0;
    if (identity || !sourceModel())
        return;
    const int count = sourceModel()->rowCount();
    for (int r = 0; r < count; ++r) {
        if (passes(r, -1))
            rows.push_back(r);
    }
    const int sourceColumn = sourceColumns.value(sortColumn, -1);
    if (sourceColumn >= 0) {
        QAbstractItemModel *model = sourceModel();
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto less = [&](int a, int b) {
            const QVariant left = model->index(a, sourceColumn).data(TableModel::RawValueRole);
            const QVariant right = model->index(b, sourceColumn).data(TableModel::RawValueRole);
            // Nulls first, as empty cells.
            if (left.isNull() || right.isNull())
                return left.isNull() && !right.isNull();
            if (left.typeId() == QMetaType::QString)
                return collator.compare(left.toString(), right.toString()) < 0;
            return QVariant::compare(left, right) == QPartialOrdering::Less;
        };
        if (sortOrder == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), less);
        else
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
    }
    sourceToRow.assign(size_t(count), -1);
    for (size_t i = 0; i < rows.size(); ++i)
        sourceToRow[size_t(rows[i])] = int(i);
}

void GridModel::setColumnFilter(int column, const QSet<QString> &texts)
{
    if (column < 0 || column >= gridColumns.size())
        return;
    beginResetModel();
    if (texts.isEmpty())
        filters.remove(column);
    else
        filters.insert(column, texts);
    rebuildRows();
    endResetModel();
}

QSet<QString> GridModel::columnFilter(int column) const
{
    return filters.value(column);
}

void GridModel::clearFilters()
{
    if (filters.isEmpty())
        return;
    beginResetModel();
    filters.clear();
    rebuildRows();
    endResetModel();
}

bool GridModel::hasFilters() const
{
    return !filters.isEmpty();
}

QStringList GridModel::distinctTexts(int column) const
{
    QSet<QString> seen;
    QStringList texts;
    if (!sourceModel() || sourceColumns.value(column, -1) < 0)
        return texts;
    const int count = sourceModel()->rowCount();
    for (int r = 0; r < count; ++r) {
        if (!passes(r, column))
            continue;
        const QString text = sourceText(r, column);
        if (!seen.contains(text)) {
            seen.insert(text);
            texts.append(text);
        }
    }
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(texts.begin(), texts.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return texts;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    sortColumn = column;
    sortOrder = order;
    rebuildRows();
    endResetModel();
}

int GridModel::tableRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return identity ? row : rows[size_t(row)];
}

QModelIndex GridModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return QModelIndex();
    const int sourceColumn = sourceColumns.value(proxyIndex.column(), -1);
    const int row = tableRow(proxyIndex.row());
    if (sourceColumn < 0 || row < 0)
        return QModelIndex();
    return sourceModel()->index(row, sourceColumn);
}

QModelIndex GridModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    const int column = int(sourceColumns.indexOf(sourceIndex.column()));
    int row = sourceIndex.row();
    if (!identity)
        row = size_t(row) < sourceToRow.size() ? sourceToRow[size_t(row)] : -1;
    if (row < 0)
        return QModelIndex();
    return index(row, column < 0 ? 0 : column);
}

QModelIndex GridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GridModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return identity ? sourceModel()->rowCount() : int(rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(gridColumns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const GridColumn &column = gridColumns.at(index.column());
    const QModelIndex source = mapToSource(index);
    switch (role) {
    case Qt::DisplayRole:
        if (column.kind == GridColumn::Kind::Image || column.kind == GridColumn::Kind::Check ||
            column.kind == GridColumn::Kind::OwnerDrawn)
            return QVariant();
        return source.data(Qt::DisplayRole);
    case Qt::DecorationRole: {
        if (column.kind != GridColumn::Kind::Image)
            return QVariant();
        const QVariant value = source.data(TableModel::RawValueRole);
        bool ok = false;
        const qint64 key = value.toLongLong(&ok);
        if (!ok || !column.images.contains(key))
            return QVariant();
        return column.images.value(key);
    }
    case Qt::CheckStateRole: {
        if (column.kind != GridColumn::Kind::Check)
            return QVariant();
        const QVariant value = source.data(TableModel::RawValueRole);
        const bool on = value.typeId() == QMetaType::Bool ? value.toBool() : value.toDouble() != 0;
        return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        if (column.alignment)
            return QVariant(column.alignment);
        if (column.kind == GridColumn::Kind::Image || column.kind == GridColumn::Kind::Check)
            return QVariant(Qt::AlignCenter);
        if (column.kind == GridColumn::Kind::Number || column.kind == GridColumn::Kind::Money)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return source.isValid() ? source.data(role) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        return column.font ? QVariant(*column.font) : QVariant();
    case Qt::ForegroundRole:
        return column.colour.isValid() ? QVariant(column.colour) : QVariant();
    case TableModel::RawValueRole:
        return source.data(role);
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < gridColumns.size()) {
        if (role == Qt::DisplayRole)
            return gridColumns.at(section).caption;
        if (role == TableModel::FieldNameRole)
            return gridColumns.at(section).field;
        return QVariant();
    }
    return QAbstractProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
