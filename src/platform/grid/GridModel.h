#pragma once

#include "platform/grid/GridColumn.h"

#include <QAbstractProxyModel>
#include <QCollator>
#include <QHash>
#include <QSet>

#include <functional>
#include <vector>

class TableModel;

// The rows and columns a DataGrid shows of its TableModel: the grid's column table in place of the
// table's fields, and the rows left by the header filters in the order of the sorted column.
// Without filters, sorting or grouping the rows map one to one and nothing is built per row.
//
// Grouped by a column, the rows of each distinct value of that column follow one group row (groups
// in ascending order of the value) and, when there are summaries, end with a group footer row that
// shows the count and sums of the group. A collapsed group shows its group row and footer only.
// Group rows and footers have no table row (tableRow() gives -1).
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
    // The column's distinct display texts over the rows the other columns' filters let through.
    QStringList distinctTexts(int column) const;

    // Table row of a shown row, -1 when out of range or a group row or footer.
    int tableRow(int row) const;

    // The rows the filters let through, whether or not their group is collapsed: the rows the
    // footer counts and sums. dataTableRow(i) is the table row of the i-th of them in shown order.
    int dataRowCount() const;
    int dataTableRow(int i) const;
    // Raw value of a column in a table row; null for unbound columns.
    QVariant rawValue(int tableRow, int column) const;
    // The column's values summed over the data rows (nulls add nothing).
    double columnSum(int column) const;

    // Groups by the field of a grid column (case-insensitive); an empty name ungroups. The field is
    // kept while the grid is detached or its table lacks the field, and applies again on attaching.
    void setGroupField(const QString &field);
    QString groupField() const;
    int groupCount() const;
    // Display text of the group's value, and how many rows it holds.
    QString groupText(int group) const;
    int groupRowCount(int group) const;
    bool isGroupExpanded(int group) const;
    void setGroupExpanded(int group, bool expanded);
    void setAllGroupsExpanded(bool expanded);
    // For a shown row: its group (-1 when not grouped), and whether it is the group's row or footer.
    int groupOf(int row) const;
    bool isGroupRow(int row) const;
    bool isGroupFooter(int row) const;

    // Columns summed and counted in group footers, and how a sum is written.
    using SummaryText = std::function<QString(int column, double sum)>;
    void setSummaries(int countColumn, const QList<int> &sumColumns, SummaryText text);

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The order of sorting and grouping: nulls first, text in the collator's order, the rest by value.
    static bool lessValue(const QVariant &left, const QVariant &right, const QCollator &collator);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void setSourceModel(QAbstractItemModel *model) override;
    void resolveColumns();
    void rebuildRows();
    bool passes(int sourceRow, int skipColumn) const;
    QString sourceText(int sourceRow, int column) const;
    void buildGroups();
    void rebuildShown();

    struct Group
    {
        QString text;
        int first = 0; // index in rows
        int count = 0;
        QList<double> sums; // per summary column
    };
    // Shown rows of a grouped grid: table rows as they are, group rows and footers encoded below zero.
    static int groupRowCode(int group) { return -1 - 2 * group; }
    static int footerCode(int group) { return -2 - 2 * group; }

    QList<GridColumn> gridColumns;
    QList<int> sourceColumns; // per grid column, -1 when unbound or missing from the table
    QHash<int, QSet<QString>> filters;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool identity = true;
    std::vector<int> rows; // table rows left by the filters, in shown order
    std::vector<int> sourceToRow;
    QString groupName;
    int groupColumn = -1;
    QList<Group> groups;
    QSet<QString> collapsed; // group texts, kept across reloads
    std::vector<int> shown;  // grouped only
    int countColumn = -1;
    QList<int> sumColumns;
    SummaryText summaryText;
};
