/*
 * Wraps a GridView showing a GridModel that sits on a TableModel bound to a MemoryTable, with a
 * GridHeader for captions and filter buttons and a GridFooter for count and sum texts. Column
 * widths are kept no smaller than a measured minimum: value columns by their caption and widest
 * formatted value, other columns by their caption and longest words. Minimums are recomputed on
 * model reset, data change, locale, header look or font change, and are only raised for inserted
 * rows. beginUpdate and endUpdate nest; while inside them, measuring, header fitting and footer
 * refresh are skipped and done once at the outermost endUpdate. An event filter on the view
 * handles the keys that open and close groups, and type-to-find on the current column.
 */
#include "platform/grid/DataGrid.h"

#include "platform/grid/GridFooter.h"
#include "platform/grid/GridHeader.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/NumberFormat.h"
#include "platform/table/SearchFold.h"
#include "platform/table/TableModel.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The delegate receives a function that maps a shown row to its table row through gridModel.
DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent), gridModel(new GridModel(this)), tableView(new GridView(gridModel, this)),
      header(new GridHeader(tableView)), footer(new GridFooter(header, this)), tableModel(new TableModel(this)),
      delegate(new GridDelegate([this](const QModelIndex &index) { return gridModel->tableRow(index.row()); }, this)),
      numberLocale(NumberFormat::displayLocale())
{
    // The grid model reads the table model, and the view only ever shows the grid model.
    gridModel->setTableModel(tableModel);
    tableView->setHorizontalHeader(header);
    tableView->setModel(gridModel);
    tableView->setItemDelegate(delegate);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setAlternatingRowColors(true);
    tableView->setWordWrap(true);
    tableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Uniform rows: the view never measures rows one by one, whatever the row count.
    tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum section size of 1 allows setRowHeight to set rows lower than the style's usual
    // minimum.
    tableView->verticalHeader()->setMinimumSectionSize(1);
    tableView->verticalHeader()->setVisible(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Filters on the view (keys, font changes), its viewport (mouse presses) and the header (font
    // changes) all feed eventFilter.
    tableView->installEventFilter(this);
    tableView->viewport()->installEventFilter(this);
    header->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tableView);
    layout->addWidget(footer);

    connect(header, &QWidget::customContextMenuRequested, this, &DataGrid::showChooser);
    connect(header, &GridHeader::filterButtonClicked, this, &DataGrid::showFilter);
    // Rows with a negative table row, such as group rows, are skipped, so double-clicking them
    // activates nothing.
    connect(tableView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (gridModel->tableRow(index.row()) >= 0)
            emit rowActivated(gridModel->tableRow(index.row()));
    });
    connect(tableView, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // A click on a group row opens or closes the group instead of reporting a cell.
        if (gridModel->isGroupRow(index.row()))
            toggleGroupAt(index);
        else if (gridModel->tableRow(index.row()) >= 0)
            emit cellClicked(gridModel->tableRow(index.row()), gridModel->columns().at(index.column()).field);
    });
    connect(tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(gridModel->tableRow(current.row())); });
    // Resets and data changes redo the footer and the column minimums; both return early inside
    // beginUpdate/endUpdate.
    connect(gridModel, &QAbstractItemModel::modelReset, this, &DataGrid::refreshFooter);
    connect(gridModel, &QAbstractItemModel::dataChanged, this, &DataGrid::refreshFooter);
    connect(gridModel, &QAbstractItemModel::modelReset, this, &DataGrid::fitValueColumns);
    connect(gridModel, &QAbstractItemModel::dataChanged, this, &DataGrid::fitValueColumns);
    // Rows added one by one are measured as they come, not the whole table again.
    connect(tableModel, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { growColumns(first, last); });
    // A resized column may wrap its caption over more lines, so the header height is fitted again.
    connect(header, &QHeaderView::sectionResized, this, &DataGrid::fitHeaderHeight);
    connect(tableView->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::updateViewportMargins);
    updateViewportMargins();
}

DataGrid::~DataGrid() = default;

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    // Count and sum columns are reset because their indices refer to the old column list. A filter
    // button is offered only on columns that are both bound and marked filterable.
    gridModel->setColumns(columns);
    countColumn = -1;
    sumColumns.clear();
    QList<bool> filterable;
    for (int i = 0; i < columns.size(); ++i) {
        tableView->setColumnHidden(i, !columns.at(i).visible);
        filterable.append(columns.at(i).filterable && columns.at(i).bound);
    }
    header->setFilterable(filterable);
    footer->clear();
    applySummaries();
    fitValueColumns();
}

const QList<GridColumn> &DataGrid::columns() const
{
    return gridModel->columns();
}

int DataGrid::columnIndex(const QString &field) const
{
    return gridModel->columnOf(field);
}

void DataGrid::attach(MemoryTable *table)
{
    tableModel->attach(table);
}

void DataGrid::detach()
{
    tableModel->detach();
}

MemoryTable *DataGrid::table() const
{
    return tableModel->table();
}

void DataGrid::beginUpdate()
{
    if (updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void DataGrid::endUpdate()
{
    if (updateDepth == 0)
        return;
    if (--updateDepth == 0) {
        setUpdatesEnabled(true);
        refreshFooter();
        fitValueColumns();
        update();
    }
}

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    const int column = columnIndex(field);
    if (column >= 0)
        tableView->setColumnHidden(column, !visible);
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    const int column = columnIndex(field);
    return column >= 0 && !tableView->isColumnHidden(column);
}

void DataGrid::setColumnInChooser(const QString &field, bool offered)
{
    const int column = columnIndex(field);
    if (column < 0)
        return;
    QList<GridColumn> changed = gridModel->columns();
    changed[column].chooser = offered;
    // The column table is data of the grid model; changing one flag must not lose the rest.
    QList<bool> hidden;
    for (int i = 0; i < changed.size(); ++i)
        hidden.append(tableView->isColumnHidden(i));
    QList<int> widths;
    for (int i = 0; i < changed.size(); ++i)
        widths.append(tableView->columnWidth(i));
    // setColumns resets visibility, the count column and the sum columns, so these are saved
    // before the call and restored after it, along with the widths.
    const int count = countColumn;
    const QList<int> sums = sumColumns;
    setColumns(changed);
    for (int i = 0; i < changed.size(); ++i) {
        tableView->setColumnHidden(i, hidden.at(i));
        tableView->setColumnWidth(i, widths.at(i));
    }
    countColumn = count;
    sumColumns = sums;
    applySummaries();
    refreshFooter();
}

bool DataGrid::isColumnInChooser(const QString &field) const
{
    const int column = columnIndex(field);
    return column >= 0 && gridModel->columns().at(column).chooser;
}

void DataGrid::setColumnWidth(const QString &field, int width)
{
    const int column = columnIndex(field);
    // A column is never set narrower than its measured minimum; minimumWidths gives 0 for a column
    // not yet measured.
    if (column >= 0)
        tableView->setColumnWidth(column, std::max(width, minimumWidths.value(column)));
}

int DataGrid::columnWidth(const QString &field) const
{
    const int column = columnIndex(field);
    return column >= 0 ? tableView->columnWidth(column) : 0;
}

int DataGrid::minimumColumnWidth(const QString &field) const
{
    // An unknown field gives index -1, which has no minimum, so the result is 0.
    return minimumWidths.value(columnIndex(field));
}

void DataGrid::bestFit()
{
    // Each shown column is fitted to its contents, but never below its caption plus filter-button
    // room or its measured minimum.
    for (int column : visibleColumns()) {
        tableView->resizeColumnToContents(column);
        const int least = std::max(captionWidth(column), minimumWidths.value(column));
        tableView->setColumnWidth(column, std::max(tableView->columnWidth(column), least));
    }
}

int DataGrid::captionWidth(int column) const
{
    // The 16 pixels match the header's padding-right set in setHeaderLook.
    return header->captionWidth(column, true) + 16; // room for the filter button
}

bool DataGrid::isValueColumn(int column) const
{
    const GridColumn &c = gridModel->columns().at(column);
    // An unbound column has no field to measure and is never a value column.
    if (!c.bound)
        return false;
    if (c.kind == GridColumn::Kind::Money || c.kind == GridColumn::Kind::Number)
        return true;
    // A text column over a field of numbers or dates shows them as an amount column would.
    const MemoryTable *source = table();
    const int field = source ? source->fieldIndex(c.field) : -1;
    if (c.kind != GridColumn::Kind::Text || field < 0)
        return false;
    const FieldType type = source->fields().at(field).type;
    return type == FieldType::DateTime || type == FieldType::Int32 || type == FieldType::Int64 ||
           type == FieldType::Double;
}

bool DataGrid::isTextColumn(int column, int field) const
{
    const GridColumn &c = gridModel->columns().at(column);
    // Callers pass field -1 when no table is attached, which ends the test before table() is used.
    return c.bound && c.kind == GridColumn::Kind::Text && field >= 0 &&
           table()->fields().at(field).type == FieldType::Text;
}

namespace {

// Calls word(text) for each run of letters between blanks and line breaks.
template <class Word> void forEachWord(const QString &text, Word word)
{
    // start is -1 between words. The loop runs one step past the end and treats the end as a
    // blank, so a final word is still reported: "ab  cd" gives "ab" and "cd". Any run of non-space
    // characters counts as a word.
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text.at(i).isSpace();
        if (blank && start >= 0) {
            word(QStringView(text).mid(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
}

} // namespace

int DataGrid::wordWidth(int column, int field, int firstRow, int lastRow) const
{
    const MemoryTable &source = *table();
    // Only the words nearly as long as the longest are measured, not every word of every row, so
    // that a long list stays quick; letters of one font differ too little for a shorter word to win.
    qsizetype longest = 0;
    for (int row = firstRow; row <= lastRow; ++row)
        forEachWord(source.value(row, field).toString(),
                    [&](QStringView word) { longest = std::max(longest, word.size()); });
    // With no words in the range, nothing is measured, and 0 leaves the width to the caption.
    if (longest == 0)
        return 0;
    QSet<QString> candidates;
    for (int row = firstRow; row <= lastRow; ++row)
        forEachWord(source.value(row, field).toString(), [&](QStringView word) {
            // For example, with a longest word of 12 characters, words of 10 or more are measured;
            // the set measures each distinct word only once.
            if (word.size() + 2 >= longest)
                candidates.insert(word.toString());
        });
    // Words are measured in the column's own font when it has one, otherwise in the view's font.
    const QFontMetrics metrics(gridModel->columns().at(column).font.value_or(tableView->font()));
    int widest = 0;
    for (const QString &word : std::as_const(candidates))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    // The result covers the text, the cell margins and 4 extra pixels.
    return widest + cellMargins() + 4;
}

// For example, a focus frame margin of 2 gives 2 × (2 + 1) + 1 = 7 pixels.
int DataGrid::cellMargins() const
{
    // The cell's text margins as the item delegate lays them out, and the grid line.
    return 2 * (tableView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tableView) + 1) + 1;
}

int DataGrid::valueWidth(int column, int field, int firstRow, int lastRow) const
{
    const MemoryTable &source = *table();
    // Numbers and dates in a fixed format are widest at the smallest or the largest value (the
    // sign, the digits); numbers in the general format, with decimals as they come, and texts are
    // measured row by row.
    const FieldType type = source.fields().at(field).type;
    // A Double field counts as ordered only when it has a display format; without one, its
    // decimals vary and any row may be the widest.
    const bool ordered = type == FieldType::Int32 || type == FieldType::Int64 || type == FieldType::DateTime ||
                         (type == FieldType::Double && !source.displayFormat(field).isEmpty());
    QList<int> rows;
    if (ordered) {
        int lowest = -1, highest = -1;
        double low = 0, high = 0;
        for (int row = firstRow; row <= lastRow; ++row) {
            // Null cells are left out; if every cell is null, no row is measured and the result is
            // 0.
            if (source.isNull(row, field))
                continue;
            const double value = source.value(row, field).toDouble();
            if (lowest < 0 || value < low) {
                lowest = row;
                low = value;
            }
            if (highest < 0 || value > high) {
                highest = row;
                high = value;
            }
        }
        // At most two rows are measured, the smallest and the largest value, for example −5 and
        // 1200; they may be the same row.
        if (lowest >= 0)
            rows = {lowest, highest};
    } else {
        for (int row = firstRow; row <= lastRow; ++row)
            rows.append(row);
    }
    const QFontMetrics metrics(gridModel->columns().at(column).font.value_or(tableView->font()));
    int widest = 0;
    for (int row : std::as_const(rows))
        widest = std::max(widest, metrics.horizontalAdvance(source.displayText(row, field, numberLocale)));
    return widest > 0 ? widest + cellMargins() + 4 : 0;
}

void DataGrid::fitValueColumns()
{
    // This is skipped inside beginUpdate/endUpdate; the outermost endUpdate calls it once.
    if (updateDepth > 0)
        return;
    // Minimums are recomputed from scratch each time, but column widths are only raised to meet
    // them, never lowered.
    minimumWidths.clear();
    QSet<int> singleLine;
    const MemoryTable *source = table();
    for (int column = 0; column < gridModel->columns().size(); ++column) {
        int least = 0;
        if (isValueColumn(column)) {
            // Value columns are drawn on one line, so their minimum must hold both the whole
            // caption and the widest value.
            singleLine.insert(column);
            const int field = source ? source->fieldIndex(gridModel->columns().at(column).field) : -1;
            // With no table, field is -1 and only the caption counts; an empty table gives lastRow
            // -1, which measures nothing.
            least =
                std::max(captionWidth(column), field >= 0 ? valueWidth(column, field, 0, source->rowCount() - 1) : 0);
        } else {
            // Any other caption and text wraps between its words, never inside one.
            const int caption = header->captionWidth(column, false);
            const int field = source ? source->fieldIndex(gridModel->columns().at(column).field) : -1;
            least = std::max(caption > 0 ? caption + 16 : 0,
                             isTextColumn(column, field) ? wordWidth(column, field, 0, source->rowCount() - 1) : 0);
        }
        minimumWidths.insert(column, least);
        if (tableView->columnWidth(column) < least)
            tableView->setColumnWidth(column, least);
    }
    // The delegate is told which columns must not wrap.
    delegate->setSingleLineColumns(singleLine);
    // Widths may have grown, so caption heights are measured again.
    fitHeaderHeight();
}

void DataGrid::growColumns(int firstRow, int lastRow)
{
    const MemoryTable *source = table();
    // Inside an update, the final fitValueColumns measures every row anyway; without a table there
    // is nothing to measure.
    if (updateDepth > 0 || !source)
        return;
    for (int column = 0; column < gridModel->columns().size(); ++column) {
        const int field = source->fieldIndex(gridModel->columns().at(column).field);
        int added = 0;
        if (isValueColumn(column) && field >= 0)
            added = valueWidth(column, field, firstRow, lastRow);
        else if (isTextColumn(column, field))
            added = wordWidth(column, field, firstRow, lastRow);
        else
            continue;
        // Only the inserted rows are measured, so a minimum can only grow here.
        const int least = std::max(minimumWidths.value(column), added);
        minimumWidths.insert(column, least);
        if (tableView->columnWidth(column) < least)
            tableView->setColumnWidth(column, least);
    }
}

void DataGrid::fitHeaderHeight()
{
    if (updateDepth > 0)
        return;
    int needed = 0;
    for (int column : visibleColumns())
        needed = std::max(needed, header->captionHeight(column, tableView->columnWidth(column) - 16));
    // A height set by setHeaderLook acts as a floor that grows when a caption needs more lines;
    // without one, only a minimum height is set.
    if (headerHeight > 0)
        header->setFixedHeight(std::max(headerHeight, needed));
    else
        header->setMinimumHeight(needed);
    // The view lays out its viewport again under the new header height.
    tableView->updateGeometries();
}

QList<int> DataGrid::visibleColumns() const
{
    QList<int> shown;
    // Sections are walked in on-screen order and returned as logical indices, with hidden sections
    // left out.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            shown.append(logical);
    }
    return shown;
}

void DataGrid::setFooterCount(const QString &field)
{
    // An unknown field gives -1, which turns the count off.
    countColumn = columnIndex(field);
    applySummaries();
    refreshFooter();
}

void DataGrid::addFooterSum(const QString &field)
{
    const int column = columnIndex(field);
    // Unknown fields and fields already summed are ignored; sums keep the order in which they were
    // added.
    if (column >= 0 && !sumColumns.contains(column))
        sumColumns.append(column);
    applySummaries();
    refreshFooter();
}

void DataGrid::applySummaries()
{
    // The grid model receives the count and sum columns, along with summaryText to format its
    // sums.
    gridModel->setSummaries(countColumn, sumColumns,
                            [this](int column, double sum) { return summaryText(column, sum); });
}

QString DataGrid::summaryText(int column, double sum) const
{
    // The sum is shown the way its field is: in its display format when it has one.
    QString format;
    if (const MemoryTable *source = table())
        format = source->displayFormat(source->fieldIndex(gridModel->columns().at(column).field));
    // A field with no display format falls back to a pattern that groups thousands and keeps up to
    // ten decimals.
    const NumberFormat pattern(format.isEmpty() ? u"#,##0.##########"_s : format);
    return pattern.format(sum, numberLocale);
}

QString DataGrid::footerText(const QString &field) const
{
    const int column = columnIndex(field);
    return column >= 0 ? footer->text(column) : QString();
}

void DataGrid::refreshFooter()
{
    if (updateDepth > 0)
        return;
    // The footer is cleared first so that a column no longer summed loses its old text.
    footer->clear();
    // Over every row the filters leave, collapsed groups included.
    for (int column : std::as_const(sumColumns))
        footer->setText(column, summaryText(column, gridModel->columnSum(column)));
    if (countColumn >= 0)
        footer->setText(countColumn, QString::number(gridModel->dataRowCount()));
}

void DataGrid::setColumnFilter(const QString &field, const QStringList &texts)
{
    const int column = columnIndex(field);
    if (column < 0)
        return;
    // An empty list turns the column's filter off and clears the header mark.
    gridModel->setColumnFilter(column, QSet<QString>(texts.cbegin(), texts.cend()));
    header->setFiltered(column, !texts.isEmpty());
}

void DataGrid::clearFilters()
{
    gridModel->clearFilters();
    // Every column's filter mark is cleared, whether it was filtered or not.
    for (int i = 0; i < gridModel->columnCount(); ++i)
        header->setFiltered(i, false);
}

void DataGrid::setGroupBy(const QString &field)
{
    gridModel->setGroupField(field);
}

QString DataGrid::groupBy() const
{
    return gridModel->groupField();
}

int DataGrid::groupCount() const
{
    return gridModel->groupCount();
}

void DataGrid::setGroupExpanded(int group, bool expanded)
{
    gridModel->setGroupExpanded(group, expanded);
}

bool DataGrid::isGroupExpanded(int group) const
{
    return gridModel->isGroupExpanded(group);
}

void DataGrid::expandAllGroups()
{
    gridModel->setAllGroupsExpanded(true);
}

void DataGrid::collapseAllGroups()
{
    gridModel->setAllGroupsExpanded(false);
}

void DataGrid::toggleGroupAt(const QModelIndex &index)
{
    const int group = gridModel->groupOf(index.row());
    // Opening or closing a group moves the rows below it, so the group's row is found again by
    // scanning the shown rows, which takes time linear in the row count.
    gridModel->setGroupExpanded(group, !gridModel->isGroupExpanded(group));
    // The group row stays the focused row, so the keyboard can open it again.
    for (int row = 0; row < gridModel->rowCount(); ++row) {
        if (gridModel->isGroupRow(row) && gridModel->groupOf(row) == group) {
            tableView->setCurrentIndex(gridModel->index(row, index.column()));
            return;
        }
    }
}

void DataGrid::setCellPainter(const QString &field, GridDelegate::CellPainter painter)
{
    const int column = columnIndex(field);
    if (column >= 0) {
        delegate->setCellPainter(column, std::move(painter));
        tableView->viewport()->update();
    }
}

void DataGrid::setRowColours(const QColor &even, const QColor &odd, const QColor &selected, const QColor &selectedText)
{
    QPalette palette = tableView->palette();
    // Both the Active and Inactive groups get the colours, so the grid looks the same when it
    // loses focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, even);
        palette.setColor(group, QPalette::AlternateBase, odd);
        palette.setColor(group, QPalette::Highlight, selected);
        palette.setColor(group, QPalette::HighlightedText, selectedText);
    }
    tableView->setPalette(palette);
}

void DataGrid::setHeaderLook(const QColor &background, const QColor &text, const QFont &font, int height)
{
    QPalette palette = header->palette();
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::ButtonText, text);
    header->setPalette(palette);
    // The 16-pixel right padding leaves room for the filter button, matching the 16 added in
    // captionWidth.
    header->setStyleSheet(u"QHeaderView::section { background-color: %1; color: %2; border: 0px; "
                          "border-right: 1px solid %2; padding-right: 16px; }"_s.arg(background.name(), text.name()));
    header->setFont(font);
    // headerHeight becomes the floor that fitHeaderHeight keeps when captions need more lines.
    headerHeight = height;
    header->setFixedHeight(height);
    // A new header font changes caption widths, so the minimums are redone.
    fitValueColumns();
}

void DataGrid::setRowHeight(int height)
{
    tableView->verticalHeader()->setDefaultSectionSize(height);
}

void DataGrid::setIndicator(int width, const QColor &colour)
{
    QHeaderView *indicator = tableView->verticalHeader();
    indicator->setVisible(width > 0);
    // The vertical header serves as a coloured strip of the given width; a width of 0 hides it.
    indicator->setFixedWidth(width);
    indicator->setStyleSheet(u"QHeaderView::section { background-color: %1; border: 0px; }"_s.arg(colour.name()));
    // The footer is shifted by the strip's width so its texts stay under their columns.
    updateViewportMargins();
}

void DataGrid::setWordWrap(bool on)
{
    tableView->setWordWrap(on);
}

void DataGrid::setSortingEnabled(bool on)
{
    tableView->setSortingEnabled(on);
}

void DataGrid::setLocale(const QLocale &locale)
{
    // Number texts change with the locale, so the footer and the value column widths are redone.
    numberLocale = locale;
    tableModel->setLocale(locale);
    refreshFooter();
    fitValueColumns();
}

int DataGrid::currentTableRow() const
{
    const QModelIndex current = tableView->currentIndex();
    return current.isValid() ? gridModel->tableRow(current.row()) : -1;
}

void DataGrid::setCurrentTableRow(int tableRowNumber)
{
    // Through the row map, not a walk over the shown rows: the list may be long.
    const QModelIndex shown = gridModel->mapFromSource(tableModel->index(tableRowNumber, 0));
    // An invalid index means the row is not among the shown rows, so the current row stays where
    // it is.
    if (!shown.isValid())
        return;
    // The current column is kept, or column 0 is used when there is none.
    const int column = std::max(0, tableView->currentIndex().column());
    tableView->setCurrentIndex(gridModel->index(shown.row(), column));
}

int DataGrid::tableRow(int shownRow) const
{
    return gridModel->tableRow(shownRow);
}

int DataGrid::shownRowCount() const
{
    return gridModel->rowCount();
}

QTableView *DataGrid::view() const
{
    return tableView;
}

QMenu *DataGrid::contextMenu()
{
    // The menu is created on the first call; later calls return the same menu, to which callers
    // add actions.
    if (!rowMenu) {
        rowMenu = new QMenu(tableView);
        tableView->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tableView, &QTableView::customContextMenuRequested, rowMenu,
                [this](const QPoint &at) { rowMenu->popup(tableView->viewport()->mapToGlobal(at)); });
    }
    return rowMenu;
}

GridModel *DataGrid::model() const
{
    return gridModel;
}

QString DataGrid::searchText() const
{
    return typed;
}

void DataGrid::updateViewportMargins()
{
    const QHeaderView *indicator = tableView->verticalHeader();
    // The footer starts after the frame and, when it is shown, after the indicator strip.
    const int left = tableView->frameWidth() + (indicator->isVisible() ? indicator->width() : 0);
    footer->setOffset(left);
}

void DataGrid::showChooser(const QPoint &at)
{
    // The menu deletes itself when closed, and a new one is built each time so it lists the
    // columns as they are now.
    auto *menu = new QMenu(this);
    menu->setObjectName(u"columnChooser"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<GridColumn> &all = gridModel->columns();
    for (int i = 0; i < all.size(); ++i) {
        // Only columns offered in the chooser are listed; each action carries its column index.
        if (!all.at(i).chooser)
            continue;
        QAction *action = menu->addAction(all.at(i).caption.isEmpty() ? all.at(i).field : all.at(i).caption);
        action->setCheckable(true);
        action->setChecked(!tableView->isColumnHidden(i));
        action->setData(i);
        connect(action, &QAction::toggled, this, [this, i](bool on) { tableView->setColumnHidden(i, !on); });
    }
    menu->popup(header->mapToGlobal(at));
}

void DataGrid::showFilter(int column)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"headerFilter"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QSet<QString> current = gridModel->columnFilter(column);
    QAction *all = menu->addAction(u"(Tümü)"_s);
    // "(Tümü)" clears the column's filter, so every row is shown.
    connect(all, &QAction::triggered, this, [this, column] {
        gridModel->setColumnFilter(column, {});
        header->setFiltered(column, false);
    });
    menu->addSeparator();
    for (const QString &text : gridModel->distinctTexts(column)) {
        // An empty text is shown as "(Boş)", but its action still filters on the empty string.
        QAction *action = menu->addAction(text.isEmpty() ? u"(Boş)"_s : text);
        action->setCheckable(true);
        action->setChecked(current.contains(text));
        action->setData(text);
        connect(action, &QAction::toggled, this, [this, column, text](bool on) {
            // Each toggle reads the filter from the model rather than the snapshot taken when the
            // menu opened, so several toggles in one opening add up.
            QSet<QString> chosen = gridModel->columnFilter(column);
            if (on)
                chosen.insert(text);
            else
                chosen.remove(text);
            gridModel->setColumnFilter(column, chosen);
            header->setFiltered(column, !chosen.isEmpty());
        });
    }
    // The menu opens below the column's filter button.
    const QRect button = header->filterButtonRect(column);
    menu->popup(header->mapToGlobal(button.bottomLeft()));
}

bool DataGrid::incrementalSearch(const QString &text)
{
    const QModelIndex current = tableView->currentIndex();
    // The search uses the current column, or the first shown column when nothing is current.
    const int column =
        current.isValid() ? current.column() : (visibleColumns().isEmpty() ? -1 : visibleColumns().first());
    if (column < 0 || gridModel->rowCount() == 0)
        return false;
    const int rows = gridModel->rowCount();
    const int start = current.isValid() ? current.row() : 0;
    // Folded as the searches fold: "yıl" finds YILDIZ, "ist" finds İSTANBUL.
    const QString wanted = searchFold(text);
    // The search starts at the current row itself, so a longer prefix that still matches stays
    // put, and wraps around to the top: from row 8 of 10 it checks 8, 9, 0, 1 …
    for (int step = 0; step < rows; ++step) {
        const int row = (start + step) % rows;
        // Group rows, which have a negative table row, are skipped.
        if (gridModel->tableRow(row) >= 0 &&
            searchFold(gridModel->index(row, column).data().toString()).startsWith(wanted)) {
            tableView->setCurrentIndex(gridModel->index(row, column));
            tableView->scrollTo(gridModel->index(row, column));
            return true;
        }
    }
    return false;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tableView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex at = tableView->currentIndex();
        if (at.isValid() && gridModel->isGroupRow(at.row())) {
            const int group = gridModel->groupOf(at.row());
            const bool open = gridModel->isGroupExpanded(group);
            // Enter toggles the group; Left only closes an open group and Right only opens a
            // closed one. Other keys on a group row carry on to the checks below.
            const bool toggle = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                (key->key() == Qt::Key_Left && open) || (key->key() == Qt::Key_Right && !open);
            if (toggle) {
                toggleGroupAt(at);
                return true;
            }
        }
        const int column = tableView->currentIndex().column();
        // Moving to another column starts a new search.
        if (column != typedColumn) {
            typed.clear();
            typedColumn = column;
        }
        // Escape is consumed only while there is typed text to clear; otherwise it goes on to the
        // view.
        if (key->key() == Qt::Key_Escape && !typed.isEmpty()) {
            typed.clear();
            return true;
        }
        // Backspace removes the last letter and searches again from the current row; it is
        // consumed even when nothing is left.
        if (key->key() == Qt::Key_Backspace && !typed.isEmpty()) {
            typed.chop(1);
            if (!typed.isEmpty())
                incrementalSearch(typed);
            return true;
        }
        const QString text = key->text();
        // Text typed with Control or Alt held is a shortcut, not search input.
        const bool printable =
            !text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (printable) {
            // A letter that matches nothing is not kept: the search stays on the last match.
            if (incrementalSearch(typed + text))
                typed += text;
            // Printable keys are always consumed here, so the view's own keyboard search never
            // runs.
            typedColumn = tableView->currentIndex().column();
            return true;
        }
        // Any other key, such as an arrow, ends the search; Shift alone does not, so capitals can
        // be typed.
        if (key->key() != Qt::Key_Shift)
            typed.clear();
    }
    // A mouse press in the cells ends the search.
    if (watched == tableView->viewport() && event->type() == QEvent::MouseButtonPress)
        typed.clear();
    // Values and captions are measured in the fonts they are drawn in; a style sheet may change
    // those when the grid is first shown.
    if ((watched == tableView || watched == header) && event->type() == QEvent::FontChange)
        fitValueColumns();
    // Events not consumed above go on to their target.
    return QWidget::eventFilter(watched, event);
}
