#pragma once

#include "platform/grid/GridColumn.h"
#include "platform/grid/GridDelegate.h"

#include <QLocale>
#include <QWidget>

class GridFooter;
class GridHeader;
class GridModel;
class MemoryTable;
class QMenu;
class QTableView;
class TableModel;

// The data grid of every list screen: a read-only table view over a MemoryTable, configured by the
// screen's column table. Captions, visibility, a column chooser limited to the columns the screen
// offers, proportional widths and best fit, image and check columns, a footer with a count and
// sums, incremental search by typing, header filters, owner-drawn columns, row colours, update
// batching and detaching while a background step fills the table.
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
    void setColumnWidth(const QString &field, int width);
    int columnWidth(const QString &field) const;
    // Sizes every visible column to its caption and the content of the rows in view.
    void bestFit();
    // Visible columns in display order (grid column indexes).
    QList<int> visibleColumns() const;

    void setFooterCount(const QString &field);
    void addFooterSum(const QString &field);
    QString footerText(const QString &field) const;

    void setColumnFilter(const QString &field, const QStringList &texts);
    void clearFilters();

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
    // Table row of a shown row.
    int tableRow(int shownRow) const;
    int shownRowCount() const;

    QTableView *view() const;
    GridModel *model() const;
    QString searchText() const;

signals:
    void rowActivated(int tableRow);
    void cellClicked(int tableRow, const QString &field);
    void currentRowChanged(int tableRow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColumnLook();
    void refreshFooter();
    void showChooser(const QPoint &at);
    void showFilter(int column);
    bool incrementalSearch(const QString &typed);
    void updateViewportMargins();

    QTableView *tableView;
    GridHeader *header;
    GridFooter *footer;
    TableModel *tableModel;
    GridModel *gridModel;
    GridDelegate *delegate;
    QLocale numberLocale;
    int updateDepth = 0;
    int countColumn = -1;
    QList<int> sumColumns;
    QString typed;
    int typedColumn = -1;
};
