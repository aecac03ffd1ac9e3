/*
 * A horizontal header that adds a small drop-down arrow to filterable sections and reports clicks
 * on it through filterButtonClicked instead of passing them on. Two lists indexed by logical
 * column decide whether a section has an arrow and whether it is filled. setFilterable must come
 * before setFiltered, because it sizes and resets the filtered list. captionWidth and
 * captionHeight measure captions, one-line or word-wrapped, so columns can be sized to them.
 */
#include "platform/grid/GridHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int buttonSize = 12;
}

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    // Captions are centred and may wrap onto several lines.
    setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
}

void GridHeader::setFilterable(QList<bool> value)
{
    filterable = std::move(value);
    // Replacing the filterable set clears every filter mark, keeping filtered the same length as
    // filterable.
    filtered = QList<bool>(filterable.size(), false);
    viewport()->update();
}

void GridHeader::setFiltered(int logicalIndex, bool on)
{
    // Indices outside the list are ignored, including any given before setFilterable.
    if (logicalIndex < 0 || logicalIndex >= filtered.size())
        return;
    filtered[logicalIndex] = on;
    updateSection(logicalIndex);
}

bool GridHeader::isFiltered(int logicalIndex) const
{
    return filtered.value(logicalIndex, false);
}

QRect GridHeader::buttonIn(const QRect &section)
{
    // A 12-pixel square 3 pixels in from the section's right edge, centred vertically: for a
    // section spanning x 100–199 and y 0–29 it covers x 184–195 and y 8–19.
    return QRect(section.right() - buttonSize - 3, section.center().y() - buttonSize / 2, buttonSize, buttonSize);
}

QRect GridHeader::filterButtonRect(int logicalIndex) const
{
    // Hidden or non-filterable sections give an empty rect, so no click position is inside it.
    if (!filterable.value(logicalIndex, false) || isSectionHidden(logicalIndex))
        return QRect();
    // The section rect is rebuilt in viewport coordinates so it can be tested against mouse
    // positions.
    return buttonIn(QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height()));
}

QFontMetrics GridHeader::captionMetrics(int logicalIndex) const
{
    // Measured bold, as the header measures its sections.
    const QVariant own = model() ? model()->headerData(logicalIndex, orientation(), Qt::FontRole) : QVariant();
    // A font supplied through the model's FontRole takes precedence over the header's own font.
    QFont bold = own.canConvert<QFont>() ? own.value<QFont>() : font();
    bold.setBold(true);
    return QFontMetrics(bold);
}

int GridHeader::captionWidth(int logicalIndex, bool oneLine) const
{
    const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    if (caption.isEmpty())
        return 0;
    // The full one-line section size, including the style's margins around the caption.
    const int whole = sectionSizeFromContents(logicalIndex).width();
    if (oneLine)
        return whole;
    const QFontMetrics metrics = captionMetrics(logicalIndex);
    int widest = 0;
    for (const QString &word : caption.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    // Padding is the full width minus the one-line text width; adding the widest word gives the
    // narrowest width the wrapped caption fits: a full width of 130, text of 100 and a widest word
    // of 60 give 30 + 60 = 90.
    return whole - metrics.horizontalAdvance(caption) + widest;
}

int GridHeader::captionHeight(int logicalIndex, int width) const
{
    const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    if (caption.isEmpty())
        return 0;
    const QFontMetrics metrics = captionMetrics(logicalIndex);
    const QSize whole = sectionSizeFromContents(logicalIndex);
    // The text room is the width left after the same padding, at least 1 so boundingRect never
    // gets a zero or negative width.
    const int room = std::max(1, width - (whole.width() - metrics.horizontalAdvance(caption)));
    const QRect wrapped =
        metrics.boundingRect(QRect(0, 0, room, 1 << 20), Qt::AlignHCenter | Qt::TextWordWrap, caption);
    // The wrapped text height plus the vertical padding that the one-line size has beyond a single
    // text line.
    return wrapped.height() + whole.height() - metrics.height();
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    // The base paint is bracketed by save and restore so its painter state does not affect the
    // arrow.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (!filterable.value(logicalIndex, false))
        return;
    const QRect button = buttonIn(rect);
    QPainterPath arrow;
    // A downward triangle: its top edge is 4 pixels below the button's top and 2 in from each
    // side, and its tip is 3 pixels above the bottom at the centre.
    arrow.moveTo(button.left() + 2, button.top() + 4);
    arrow.lineTo(button.right() - 2, button.top() + 4);
    arrow.lineTo(button.center().x(), button.bottom() - 3);
    arrow.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::ButtonText);
    painter->setPen(ink);
    // Filled with the text colour while the column's filter is on, outline only otherwise.
    painter->setBrush(filtered.value(logicalIndex, false) ? QBrush(ink) : QBrush());
    painter->drawPath(arrow);
    painter->restore();
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    const int logical = logicalIndexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && logical >= 0 &&
        filterButtonRect(logical).contains(event->position().toPoint())) {
        // A press on the arrow is consumed here, and the base handler never receives it.
        emit filterButtonClicked(logical);
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}
