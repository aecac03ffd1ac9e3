#include "platform/grid/GridDelegate.h"

#include <QPainter>

GridDelegate::GridDelegate(RowOfIndex rowOfIndex, QObject *parent)
    : QStyledItemDelegate(parent), rowOfIndex(std::move(rowOfIndex))
{
}

void GridDelegate::setCellPainter(int column, CellPainter painter)
{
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
    if (singleLine.contains(index.column()))
        option->features &= ~QStyleOptionViewItem::WrapText;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto hook = painters.constFind(index.column());
    const int tableRow = rowOfIndex(index);
    // Group rows and footers have no table row for the hook to draw.
    if (hook == painters.cend() || tableRow < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    painter->save();
    (*hook)(painter, cell, tableRow);
    painter->restore();
}
