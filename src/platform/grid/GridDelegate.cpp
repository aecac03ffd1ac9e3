/*
 * Paints grid cells. A column with a registered hook is drawn entirely by that hook, but only when
 * the cell maps to a table row. A cell with a picture and no text, in a horizontally centred
 * column, gets its icon in the middle. Everything else goes to the base delegate. The rowOfIndex
 * callback given at construction turns a view index into a table row, and a negative result means
 * there is none. initStyleOption removes word wrap for single-line columns, and paint calls it
 * first so hooks receive that option too.
 */
#include "platform/grid/GridDelegate.h"

#include <QApplication>
#include <QPainter>

GridDelegate::GridDelegate(RowOfIndex rowOfIndex, QObject *parent)
    : QStyledItemDelegate(parent), rowOfIndex(std::move(rowOfIndex))
{
}

void GridDelegate::setCellPainter(int column, CellPainter painter)
{
    // An empty painter unregisters the column, so passing a default-constructed function restores
    // normal drawing.
    if (painter)
        painters.insert(column, std::move(painter));
    else
        painters.remove(column);
}

void GridDelegate::setSingleLineColumns(const QSet<int> &columns)
{
    singleLine = columns;
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Clearing WrapText after the base has filled the option overrides the view's word wrap for
    // these columns only.
    if (singleLine.contains(index.column()))
        option->features &= ~QStyleOptionViewItem::WrapText;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const auto hook = painters.constFind(index.column());
    // rowOfIndex is asked for every cell, hook or not; a negative result is how group rows and
    // footers are recognised.
    const int tableRow = rowOfIndex(index);
    // Group rows and footers have no table row for the hook to draw.
    if (hook != painters.cend() && tableRow >= 0) {
        // save and restore keep the hook's pen, brush and clip changes from reaching the next cell
        // the view draws.
        painter->save();
        (*hook)(painter, cell, tableRow);
        painter->restore();
        return;
    }
    // A cell counts as picture-only when it has an icon, no text and no check box; a check box
    // beside the icon needs the base layout.
    const bool pictureAlone = (cell.features & QStyleOptionViewItem::HasDecoration) && cell.text.isEmpty() &&
                              !(cell.features & QStyleOptionViewItem::HasCheckIndicator);
    if (pictureAlone && (cell.displayAlignment & Qt::AlignHCenter))
        paintCentredPicture(painter, cell);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

void GridDelegate::paintCentredPicture(QPainter *painter, QStyleOptionViewItem cell)
{
    // The style puts a cell's picture at its left whatever the alignment: the cell is drawn
    // without it and the picture goes in the middle.
    const QIcon icon = cell.icon;
    // Clearing both the icon and the decoration flag makes the style draw only the background,
    // selection and focus.
    cell.icon = QIcon();
    cell.features &= ~QStyleOptionViewItem::HasDecoration;
    const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    // Centres a decorationSize box in the cell: a 16×16 icon in a 100×24 cell lands 42 pixels in
    // from the left and 4 down from the top.
    const QRect place = QStyle::alignedRect(cell.direction, Qt::AlignCenter, cell.decorationSize, cell.rect);
    // The icon mode follows the cell state, and disabled takes precedence over selected.
    const QIcon::Mode mode = !(cell.state & QStyle::State_Enabled)   ? QIcon::Disabled
                             : (cell.state & QStyle::State_Selected) ? QIcon::Selected
                                                                     : QIcon::Normal;
    icon.paint(painter, place, Qt::AlignCenter, mode);
}
