/*
 * A proxy over a TableModel that shows table rows through a list of GridColumn definitions, with
 * per-column text filters, one sort column and optional grouping. resolveColumns matches grid
 * columns to source columns by field name and must run before rebuildRows, which reads its
 * results. rebuildRows filters and sorts into rows. When grouped, buildGroups and rebuildShown lay
 * out shown, where a non-negative entry is a table row and a negative one is a group row or footer
 * code. With no filter, sort or grouping the model is in identity mode and maps rows one to one.
 * Every structural change is a model reset.
 */
#include "platform/grid/GridModel.h"

#include "platform/table/TableModel.h"

#include <QCollator>

#include <algorithm>

GridModel::GridModel(QObject *parent) : QAbstractProxyModel(parent) {}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    // Filters and sort are keyed by column position, so replacing the columns drops both; the
    // group field name is kept and resolved again.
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
        // Field names compare case-insensitively, as in resolveColumns; if two columns share a
        // field, the first wins.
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
    // The source is expected to be a TableModel, as set through setTableModel.
    return static_cast<TableModel *>(sourceModel());
}

void GridModel::setSourceModel(QAbstractItemModel *model)
{
    beginResetModel();
    // Old connections are dropped first so the previous table's signals no longer reset this
    // model.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        // Rows arriving or leaving one by one are rare (tables the client fills itself); they
        // reset the grid like a reload does.
        const auto begin = [this] { beginResetModel(); };
        // Columns are resolved again because a reset source may bring different fields.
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
                    // A changed value may move a row to another group and changes the group sums.
                    if (groupColumn >= 0) {
                        beginResetModel();
                        rebuildRows();
                        endResetModel();
                    } else if (topLeft.row() == bottomRight.row()) {
                        // A one-row change is reported across the whole proxy row, since grid
                        // columns may map to any source column; a row that is filtered out maps to
                        // an invalid index and nothing is emitted.
                        const QModelIndex row = mapFromSource(topLeft.siblingAtColumn(0));
                        if (row.isValid() && columnCount() > 0)
                            emit dataChanged(index(row.row(), 0), index(row.row(), columnCount() - 1), roles);
                    } else if (rowCount() > 0 && columnCount() > 0) {
                        // A multi-row change reports the whole model, since the changed rows may
                        // be scattered in proxy order.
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
    groupColumn = groupName.isEmpty() ? -1 : columnOf(groupName);
    // Grouping on an unknown or unmapped column is turned off; with no group name, value(-1, -1)
    // also gives -1.
    if (sourceColumns.value(groupColumn, -1) < 0)
        groupColumn = -1;
}

QString GridModel::sourceText(int sourceRow, int column) const
{
    const int sourceColumn = sourceColumns.value(column, -1);
    if (sourceColumn < 0)
        return QString();
    // Filters and group boundaries work on display text, so raw values that display alike count as
    // one.
    return sourceModel()->index(sourceRow, sourceColumn).data(Qt::DisplayRole).toString();
}

bool GridModel::passes(int sourceRow, int skipColumn) const
{
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        // A row passes when, for every active filter except skipColumn's, its display text is
        // among the chosen texts.
        if (it.key() != skipColumn && !it.value().contains(sourceText(sourceRow, it.key())))
            return false;
    }
    return true;
}

bool GridModel::lessValue(const QVariant &left, const QVariant &right, const QCollator &collator)
{
    if (left.isNull() || right.isNull())
        return left.isNull() && !right.isNull();
    if (left.typeId() == QMetaType::QString)
        return collator.compare(left.toString(), right.toString()) < 0;
    // Strings go through the collator and other types through QVariant::compare; an unordered pair
    // counts as not less.
    return QVariant::compare(left, right) == QPartialOrdering::Less;
}

void GridModel::rebuildRows()
{
    rows.clear();
    sourceToRow.clear();
    groups.clear();
    shown.clear();
    // In identity mode rows, sourceToRow and shown stay empty and every mapping is direct.
    identity = filters.isEmpty() && sortColumn < 0 && groupColumn < 0;
    if (identity || !sourceModel())
        return;
    const int count = sourceModel()->rowCount();
    for (int r = 0; r < count; ++r) {
        if (passes(r, -1))
            rows.push_back(r);
    }
    QAbstractItemModel *model = sourceModel();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto lessBy = [&](int sourceColumn) {
        // sourceColumn is captured by value, while model and collator are captured by reference
        // and live until the sorts below finish.
        return [&, sourceColumn](int a, int b) {
            return lessValue(model->index(a, sourceColumn).data(TableModel::RawValueRole),
                             model->index(b, sourceColumn).data(TableModel::RawValueRole), collator);
        };
    };
    // With no sort column, or an unmapped one, rows keep table order.
    const int sourceColumn = sourceColumns.value(sortColumn, -1);
    if (sourceColumn >= 0) {
        const auto less = lessBy(sourceColumn);
        if (sortOrder == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), less);
        else
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
    }
    // Groups always ascend; the sorted column orders the rows within each group.
    if (groupColumn >= 0) {
        // Groups are ordered by raw value, while buildGroups splits them by display text.
        std::stable_sort(rows.begin(), rows.end(), lessBy(sourceColumns.at(groupColumn)));
        buildGroups();
        rebuildShown();
    } else {
        // sourceToRow maps each table row to its proxy row, and to -1 for rows filtered out.
        sourceToRow.assign(size_t(count), -1);
        for (size_t i = 0; i < rows.size(); ++i)
            sourceToRow[size_t(rows[i])] = int(i);
    }
}

void GridModel::buildGroups()
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString text = sourceText(rows[i], groupColumn);
        // A new group starts whenever the display text differs from the previous row's.
        if (groups.isEmpty() || groups.last().text != text) {
            Group group;
            group.text = text;
            group.first = int(i);
            // One sum slot per entry of sumColumns, in the same order.
            group.sums = QList<double>(sumColumns.size(), 0.0);
            groups.append(group);
        }
        Group &group = groups.last();
        ++group.count;
        for (int s = 0; s < sumColumns.size(); ++s)
            group.sums[s] += rawValue(rows[i], sumColumns.at(s)).toDouble();
    }
}

void GridModel::rebuildShown()
{
    shown.clear();
    // Footer rows exist only when a count or sum column is set.
    const bool footers = countColumn >= 0 || !sumColumns.isEmpty();
    for (int g = 0; g < groups.size(); ++g) {
        const Group &group = groups.at(g);
        // Each group adds its group row, then its data rows unless collapsed, then an optional
        // footer.
        shown.push_back(groupRowCode(g));
        // Collapse state is kept by group text, so it survives rebuilds that renumber groups.
        if (!collapsed.contains(group.text))
            shown.insert(shown.end(), rows.begin() + group.first, rows.begin() + group.first + group.count);
        if (footers)
            shown.push_back(footerCode(g));
    }
    // Rows that are collapsed or filtered out stay at -1, so mapFromSource gives an invalid index
    // for them.
    sourceToRow.assign(size_t(sourceModel() ? sourceModel()->rowCount() : 0), -1);
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] >= 0)
            sourceToRow[size_t(shown[i])] = int(i);
    }
}

int GridModel::dataRowCount() const
{
    if (!sourceModel())
        return 0;
    // Counts data rows only: the filtered rows, or the whole table in identity mode, without group
    // rows or footers.
    return identity ? sourceModel()->rowCount() : int(rows.size());
}

int GridModel::dataTableRow(int i) const
{
    if (i < 0 || i >= dataRowCount())
        return -1;
    return identity ? i : rows[size_t(i)];
}

QVariant GridModel::rawValue(int tableRowNumber, int column) const
{
    const int sourceColumn = sourceColumns.value(column, -1);
    if (sourceColumn < 0 || !sourceModel())
        return QVariant();
    return sourceModel()->index(tableRowNumber, sourceColumn).data(TableModel::RawValueRole);
}

double GridModel::columnSum(int column) const
{
    // long double limits rounding over many rows; every filtered row is summed, including rows in
    // collapsed groups.
    long double sum = 0;
    const int count = dataRowCount();
    for (int i = 0; i < count; ++i)
        sum += rawValue(dataTableRow(i), column).toDouble();
    return double(sum);
}

void GridModel::setGroupField(const QString &field)
{
    beginResetModel();
    groupName = field;
    resolveColumns();
    rebuildRows();
    endResetModel();
}

QString GridModel::groupField() const
{
    return groupName;
}

int GridModel::groupCount() const
{
    return int(groups.size());
}

QString GridModel::groupText(int group) const
{
    return group >= 0 && group < groups.size() ? groups.at(group).text : QString();
}

int GridModel::groupRowCount(int group) const
{
    return group >= 0 && group < groups.size() ? groups.at(group).count : 0;
}

bool GridModel::isGroupExpanded(int group) const
{
    return group >= 0 && group < groups.size() && !collapsed.contains(groups.at(group).text);
}

void GridModel::setGroupExpanded(int group, bool expanded)
{
    if (group < 0 || group >= groups.size() || isGroupExpanded(group) == expanded)
        return;
    beginResetModel();
    if (expanded)
        collapsed.remove(groups.at(group).text);
    else
        collapsed.insert(groups.at(group).text);
    // Only shown is rebuilt; groups and their sums stay as built.
    rebuildShown();
    endResetModel();
}

void GridModel::setAllGroupsExpanded(bool expanded)
{
    beginResetModel();
    if (expanded) {
        collapsed.clear();
    } else {
        for (const Group &group : std::as_const(groups))
            collapsed.insert(group.text);
    }
    // Without active grouping the collapse set is still updated and takes effect once a group
    // field is set.
    if (groupColumn >= 0 && sourceModel())
        rebuildShown();
    endResetModel();
}

int GridModel::groupOf(int row) const
{
    if (groupColumn < 0 || identity || row < 0 || size_t(row) >= shown.size())
        return -1;
    const int code = shown[size_t(row)];
    // A negative code is a group row or footer, and (-code-1)/2 gives its group: -5 and -6 both
    // give group 2.
    if (code < 0)
        return (-code - 1) / 2;
    // A data row belongs to the nearest group row above it.
    for (int r = row - 1; r >= 0; --r) {
        if (shown[size_t(r)] < 0)
            return (-shown[size_t(r)] - 1) / 2;
    }
    return -1;
}

bool GridModel::isGroupRow(int row) const
{
    // Group rows have odd negated codes and footers even ones, so -5 is a group row and -6 a
    // footer.
    return groupColumn >= 0 && !identity && row >= 0 && size_t(row) < shown.size() && shown[size_t(row)] < 0 &&
           (-shown[size_t(row)]) % 2 == 1;
}

bool GridModel::isGroupFooter(int row) const
{
    return groupColumn >= 0 && !identity && row >= 0 && size_t(row) < shown.size() && shown[size_t(row)] < 0 &&
           (-shown[size_t(row)]) % 2 == 0;
}

void GridModel::setSummaries(int count, const QList<int> &sums, SummaryText text)
{
    beginResetModel();
    // countColumn and sumColumns are grid column indices; -1 means no count column.
    countColumn = count;
    sumColumns = sums;
    summaryText = std::move(text);
    rebuildRows();
    endResetModel();
}

void GridModel::setColumnFilter(int column, const QSet<QString> &texts)
{
    // Column indices out of range are ignored.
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

QStringList GridModel::distinctTexts(int column) const
{
    // The seen set drops duplicates; an empty text is listed like any other.
    QSet<QString> seen;
    QStringList texts;
    if (!sourceModel() || sourceColumns.value(column, -1) < 0)
        return texts;
    const int count = sourceModel()->rowCount();
    for (int r = 0; r < count; ++r) {
        // Rows hidden by other columns' filters are skipped, but this column's own filter is
        // ignored so its unchosen values stay on offer.
        if (!passes(r, column))
            continue;
        const QString text = sourceText(r, column);
        if (!seen.contains(text)) {
            seen.insert(text);
            texts.append(text);
        }
    }
    QCollator collator;
    // Numeric mode orders runs of digits by value, so 9 comes before 10.
    collator.setNumericMode(true);
    std::sort(texts.begin(), texts.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return texts;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    // A column of -1 clears sorting and returns to identity mode if nothing else is active.
    sortColumn = column;
    sortOrder = order;
    rebuildRows();
    endResetModel();
}

int GridModel::tableRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    if (identity)
        return row;
    if (groupColumn >= 0)
        return std::max(shown[size_t(row)], -1);
    return rows[size_t(row)];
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
    // The first grid column showing this source column is used; a source column no grid column
    // shows maps to column 0 so the row is still found.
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
    if (identity)
        return sourceModel()->rowCount();
    return groupColumn >= 0 ? int(shown.size()) : int(rows.size());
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
    if (isGroupFooter(index.row())) {
        // The group's count and sums under the columns of the grid's footer; the group row
        // itself is drawn whole by the view.
        const Group &group = groups.at(groupOf(index.row()));
        if (role == Qt::DisplayRole) {
            if (index.column() == countColumn)
                return QString::number(group.count);
            const qsizetype s = sumColumns.indexOf(index.column());
            // Sums are formatted by the summaryText callback; without one, sum cells stay empty.
            return s >= 0 && summaryText ? QVariant(summaryText(index.column(), group.sums.at(s))) : QVariant();
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant(column.alignment ? column.alignment : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (role == Qt::FontRole) {
            QFont bold = column.font.value_or(QFont());
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    }
    // Group rows carry no cell data for any role.
    if (isGroupRow(index.row()))
        return QVariant();
    const QModelIndex source = mapToSource(index);
    switch (role) {
    case Qt::DisplayRole:
        // Image, check and owner-drawn columns show no text, leaving only their picture, box or
        // hook drawing.
        if (column.kind == GridColumn::Kind::Image || column.kind == GridColumn::Kind::Check ||
            column.kind == GridColumn::Kind::OwnerDrawn)
            return QVariant();
        if (column.emptyZero) {
            const QVariant value = source.data(TableModel::RawValueRole);
            // Only a non-null zero is blanked; a null still goes through the source's display
            // text.
            if (!value.isNull() && value.toDouble() == 0)
                return QString();
        }
        return source.data(Qt::DisplayRole);
    case Qt::DecorationRole: {
        if (column.kind != GridColumn::Kind::Image)
            return QVariant();
        const QVariant value = source.data(TableModel::RawValueRole);
        bool ok = false;
        // A null is looked up as key 0 with ok false, so it never matches images and falls through
        // to otherImage.
        const qint64 key = value.isNull() ? 0 : value.toLongLong(&ok);
        if (ok && column.images.contains(key))
            return column.images.value(key);
        return column.otherImage.isNull() ? QVariant() : QVariant(column.otherImage);
    }
    case Qt::CheckStateRole: {
        if (column.kind != GridColumn::Kind::Check)
            return QVariant();
        const QVariant value = source.data(TableModel::RawValueRole);
        // A bool is taken as it is; anything else is on when its number is non-zero, so null and
        // non-numeric text are unchecked.
        const bool on = value.typeId() == QMetaType::Bool ? value.toBool() : value.toDouble() != 0;
        return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        // Column alignment comes first, then kind; a text column uses the source's alignment, or
        // left when there is no source cell, as for unbound columns.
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
        // Passes the typed value through; it is invalid for unbound columns and group rows.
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
        // Returns the grid field, so a section can be mapped back to its field.
        if (role == TableModel::FieldNameRole)
            return gridColumns.at(section).field;
        return QVariant();
    }
    // The vertical header is the row indicator: a narrow bar, never row numbers.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QVariant();
    return QAbstractProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are never editable, group rows and footers included.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
