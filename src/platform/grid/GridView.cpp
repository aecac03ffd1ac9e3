/*
 * Paints the table as usual, then, when the model is grouped, draws over each group row in the
 * repainted area one full-width band with an expand mark, the group column's caption and the
 * group's value. It reads everything from the GridModel it was given, so it needs no state of its
 * own beyond that pointer.
 */
#include "platform/grid/GridView.h"

#include "platform/grid/GridModel.h"

#include <QPaintEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

GridView::GridView(GridModel *model, QWidget *parent) : QTableView(parent), gridModel(model) {}

void GridView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (gridModel->groupCount() == 0)
        return;
    const QString field = gridModel->groupField();
    const int column = gridModel->columnOf(field);
    // value() gives a default column for an index out of range, and an empty caption falls back to
    // the field name.
    const QString caption =
        gridModel->columns().value(column).caption.isEmpty() ? field : gridModel->columns().value(column).caption;
    // Only the rows in view are looked at, so a long grouped list paints as fast as a short one.
    const int top = rowAt(event->rect().top());
    int bottom = rowAt(event->rect().bottom());
    // rowAt gives -1 past the last row: a top of -1 means the area lies below every row, and a
    // bottom of -1 means it runs past the last row.
    if (top < 0)
        return;
    if (bottom < 0)
        bottom = gridModel->rowCount() - 1;
    QPainter painter(viewport());
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    for (int row = top; row <= bottom; ++row) {
        if (!gridModel->isGroupRow(row))
            continue;
        const int group = gridModel->groupOf(row);
        const QRect band(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
        // The band covers what QTableView drew, so the current row is repainted in highlight
        // colours to keep the selection visible.
        const bool current = currentIndex().isValid() && currentIndex().row() == row;
        painter.fillRect(band, palette().color(current ? QPalette::Highlight : QPalette::Midlight));
        painter.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::WindowText));
        // An empty group value shows a fixed placeholder text rather than a blank.
        const QString value = gridModel->groupText(group).isEmpty() ? u"(Boş)"_s : gridModel->groupText(group);
        const QString mark = gridModel->isGroupExpanded(group) ? u"\u25BE"_s : u"\u25B8"_s;
        painter.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         u"%1  %2: %3"_s.arg(mark, caption, value));
    }
}
