/*
 * Draws a footer strip under a grid header, with a text under each chosen column. Texts are keyed
 * by logical column index. Each is painted right-aligned within its section's current viewport
 * position and width, plus a shared pixel offset. Positions are read from the header at paint
 * time, and the header's resize, move and geometry signals trigger a repaint, so the footer
 * follows the columns without caching any layout.
 */
#include "platform/grid/GridFooter.h"

#include <QHeaderView>
#include <QPainter>

GridFooter::GridFooter(QHeaderView *header, QWidget *parent) : QWidget(parent), header(header)
{
    connect(header, &QHeaderView::sectionResized, this, [this] { update(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { update(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { update(); });
}

void GridFooter::setText(int logicalIndex, const QString &value)
{
    texts.insert(logicalIndex, value);
    update();
}

QString GridFooter::text(int logicalIndex) const
{
    return texts.value(logicalIndex);
}

void GridFooter::clear()
{
    texts.clear();
    update();
}

void GridFooter::setOffset(int pixels)
{
    offset = pixels;
    update();
}

QSize GridFooter::sizeHint() const
{
    // The height is one text line plus 10 pixels of padding; the width of 100 is only a nominal
    // hint.
    return QSize(100, fontMetrics().height() + 10);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
    painter.setPen(palette().color(QPalette::ButtonText));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // Texts of hidden sections are kept but not drawn.
        if (header->isSectionHidden(it.key()))
            continue;
        // offset is added to every section's viewport position: a section at x 150 with offset 30
        // is drawn from x 180.
        const QRect cell(offset + header->sectionViewportPosition(it.key()), 0, header->sectionSize(it.key()),
                         height());
        // A 4-pixel margin on each side keeps right-aligned text off the section borders.
        painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, it.value());
    }
}
