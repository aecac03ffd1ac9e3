#pragma once

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

// Draws a grid's cells; a column with an owner-draw hook is drawn by the hook alone.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Paints one cell of the column; row is the shown row, tableRow the row of the table behind it.
    using CellPainter = std::function<void(QPainter *painter, const QStyleOptionViewItem &option, int tableRow)>;
    using RowOfIndex = std::function<int(const QModelIndex &index)>;

    GridDelegate(RowOfIndex rowOfIndex, QObject *parent = nullptr);

    void setCellPainter(int column, CellPainter painter);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    RowOfIndex rowOfIndex;
    QHash<int, CellPainter> painters;
};
