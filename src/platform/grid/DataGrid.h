#pragma once

#include "platform/grid/GridColumn.h"
#include "platform/grid/GridDelegate.h"

#include <QHash>
#include <QLocale>
#include <QWidget>

class GridFooter;
class GridHeader;
class GridModel;
class GridView;
class MemoryTable;
class QMenu;
class QTableView;
class TableModel;

// The data grid of every list screen: a read-only table view over a MemoryTable, configured by the
// screen's column table. Captions, visibility, a column chooser limited to the columns the screen
// offers, proportional widths and best fit, image and check columns, a footer with a count and
// sums, incremental search by typing, header filters, owner-drawn columns, row colours, update
// batching, detaching while a background step fills the table, and rows grouped by a column.
//
// A screen sets it up once:
//   grid->setColumns(columnTable);          // GridColumn per column, in display order
//   grid->setFooterCount(u"OEM1"_s);        // and/or addFooterSum(u"NETTUTAR"_s)
//   grid->setRowColours(...); grid->setHeaderLook(...); grid->setRowHeight(40);
//   grid->attach(&table);
// and around a background load:
//   grid->detach(); grid->beginUpdate();   ... the step fills the table ...
//   grid->attach(&table); grid->endUpdate();
// Columns are addressed by field name (case-insensitive) everywhere; an unknown name is ignored.
// Table rows (as MemoryTable counts them) are what the signals and row functions give, -1 for none;
// group rows and footers have no table row.
class DataGrid : public QWidget
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    int columnIndex(const QString &field) const;

    // The table is shown as it changes while attached; detached, the grid is empty and the table
    // may be filled by a background step.
    void attach(MemoryTable *table);
    void detach();
    MemoryTable *table() const;

    // Nested: the grid repaints once, at the outermost endUpdate.
    void beginUpdate();
    void endUpdate();

    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;
    // Whether the user may show or hide the column through the chooser.
    void setColumnInChooser(const QString &field, bool offered);
    bool isColumnInChooser(const QString &field) const;
    // A column is never set narrower than its minimum width.
    void setColumnWidth(const QString &field, int width);
    int columnWidth(const QString &field) const;
    // Of a column of amounts, numbers or dates (whatever its kind, when its field holds them): the
    // width of its widest value in the table and of its caption on one line. Of any other column:
    // the width of the widest word of its caption and, for a text column, of its values, text
    // wrapping between words and the header growing for the caption's lines. Worked out whenever
    // the rows, their formats or the fonts change.
    int minimumColumnWidth(const QString &field) const;
    // Sizes every visible column to its caption and the content of the rows in view.
    void bestFit();
    // Visible columns in display order (grid column indexes).
    QList<int> visibleColumns() const;

    void setFooterCount(const QString &field);
    void addFooterSum(const QString &field);
    QString footerText(const QString &field) const;

    // Header filter of a column: the display texts it lets through; an empty list clears it.
    void setColumnFilter(const QString &field, const QStringList &texts);
    void clearFilters();

    // Groups the rows by a column's value, groups in ascending order, each led by a group row that
    // a click opens or closes and, when the footer has a count or sums, ended by a group footer with
    // the group's count and sums. The grid footer still counts and sums every row. An empty field
    // ungroups. The screen hides the grouped column itself if it wants it hidden.
    void setGroupBy(const QString &field);
    QString groupBy() const;
    int groupCount() const;
    void setGroupExpanded(int group, bool expanded);
    bool isGroupExpanded(int group) const;
    void expandAllGroups();
    void collapseAllGroups();

    void setCellPainter(const QString &field, GridDelegate::CellPainter painter);

    void setRowColours(const QColor &even, const QColor &odd, const QColor &selected, const QColor &selectedText);
    void setHeaderLook(const QColor &background, const QColor &text, const QFont &font, int height);
    void setRowHeight(int height);
    void setIndicator(int width, const QColor &colour);
    void setWordWrap(bool on);
    void setSortingEnabled(bool on);
    // Separators of the cells and the footer; the display locale by default.
    void setLocale(const QLocale &locale);

    // Table row of the focused row, -1 when none.
    int currentTableRow() const;
    void setCurrentTableRow(int tableRow);
    // Table row of a shown row; -1 for a group row or footer.
    int tableRow(int shownRow) const;
    int shownRowCount() const;

    QTableView *view() const;
    GridModel *model() const;
    // The rows' context menu, shown where the user right-clicks the rows; made on first use, the
    // screen adds its actions.
    QMenu *contextMenu();
    QString searchText() const;

signals:
    void rowActivated(int tableRow);
    void cellClicked(int tableRow, const QString &field);
    void currentRowChanged(int tableRow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshFooter();
    bool isValueColumn(int column) const;
    int captionWidth(int column) const;
    bool isTextColumn(int column, int field) const;
    int cellMargins() const;
    int valueWidth(int column, int field, int firstRow, int lastRow) const;
    int wordWidth(int column, int field, int firstRow, int lastRow) const;
    void fitValueColumns();
    void growColumns(int firstRow, int lastRow);
    void fitHeaderHeight();
    void applySummaries();
    QString summaryText(int column, double sum) const;
    void toggleGroupAt(const QModelIndex &index);
    void showChooser(const QPoint &at);
    void showFilter(int column);
    bool incrementalSearch(const QString &typed);
    void updateViewportMargins();

    GridModel *gridModel; // before the view, which draws group rows from it
    GridView *tableView;
    GridHeader *header;
    GridFooter *footer;
    TableModel *tableModel;
    GridDelegate *delegate;
    QLocale numberLocale;
    int updateDepth = 0;
    int headerHeight = 0; // as the header look sets it; captions that wrap make the header taller
    int countColumn = -1;
    QList<int> sumColumns;
    QHash<int, int> minimumWidths; // grid column → width
    QString typed;
    int typedColumn = -1;
    QMenu *rowMenu = nullptr;
};
