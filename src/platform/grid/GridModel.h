#pragma once

#include "platform/grid/GridColumn.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QSet>

#include <vector>

class TableModel;

// The rows and columns a DataGrid shows of its TableModel: the grid's column table in place of the
// table's fields, and the rows left by the header filters in the order of the sorted column.
// Without filters or sorting the rows map one to one and nothing is built per row.
class GridModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit GridModel(QObject *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    int columnOf(const QString &field) const;
    void setTableModel(TableModel *model);
    TableModel *tableModel() const;

    // Header filter of a column: the display texts it lets through; an empty set clears it.
    void setColumnFilter(int column, const QSet<QString> &texts);
    QSet<QString> columnFilter(int column) const;
    void clearFilters();
    bool hasFilters() const;
    // The column's distinct display texts over the rows the other columns' filters let through.
    QStringList distinctTexts(int column) const;

    // Table row of a shown row, -1 when out of range.
    int tableRow(int row) const;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void setSourceModel(QAbstractItemModel *model) override;
    void resolveColumns();
    void rebuildRows();
    bool passes(int sourceRow, int skipColumn) const;
    QString sourceText(int sourceRow, int column) const;

    QList<GridColumn> gridColumns;
    QList<int> sourceColumns; // per grid column, -1 when unbound or missing from the table
    QHash<int, QSet<QString>> filters;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool identity = true;
    std::vector<int> rows;
    std::vector<int> sourceToRow;
};
