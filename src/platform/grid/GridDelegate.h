#pragma once

#include <QHash>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>

// Draws a grid's cells; a column with an owner-draw hook is drawn by the hook alone, and a picture
// without text in a centred column in the middle of its cell.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Paints one cell of the column; row is the shown row, tableRow the row of the table behind it.
    using CellPainter = std::function<void(QPainter *painter, const QStyleOptionViewItem &option, int tableRow)>;
    using RowOfIndex = std::function<int(const QModelIndex &index)>;

    GridDelegate(RowOfIndex rowOfIndex, QObject *parent = nullptr);

    void setCellPainter(int column, CellPainter painter);
    // Columns whose text stays on one line whatever the view's word wrap: an amount broken at its
    // thousands separator reads as two numbers.
    void setSingleLineColumns(const QSet<int> &columns);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    static void paintCentredPicture(QPainter *painter, QStyleOptionViewItem cell);

    RowOfIndex rowOfIndex;
    QHash<int, CellPainter> painters;
    QSet<int> singleLine;
};
