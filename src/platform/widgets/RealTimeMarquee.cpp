/*
 * Scrolls a ring of text, HTML and owner-drawn items across the widget one timer step at a time,
 * and turns the mouse over HTML links into a hand cursor and clicks. Items and the collection
 * guard their data with the marquee's m_lock and report changes through itemChanged and
 * collectionChanged, which recount what is on screen and repaint. Each scrollTick advances the
 * newest and oldest offsets, drops an item that has left, lets the next one in, then shifts the
 * strip picture m_screen and draws only the freed strip. paintEvent copies m_screen under
 * m_screenLock, and work done off the widget's thread reaches it through posted events.
 */
#include "platform/widgets/RealTimeMarquee.h"

#include "platform/html/SimpleHtml.h"
#include "platform/tasks/TimerService.h"
#include "platform/widgets/DesktopOpen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace {

// Text and HTML items are drawn in tiles of this many pixels along the direction of travel, each
// when it first comes into view; an item of more tiles than MaxKeptTiles keeps only those on screen.
constexpr int TileLength = 1024;
constexpr std::size_t MaxKeptTiles = 16;
// Walking back over the items never counts more than this many, however small they are.
constexpr unsigned MaxVisibleItems = 10000;

// These event types carry a repaint, a cursor check and the wrapped signal from a step to the
// widget's thread.
const QEvent::Type UpdateRequest = QEvent::Type(QEvent::registerEventType());
const QEvent::Type CursorRequest = QEvent::Type(QEvent::registerEventType());
const QEvent::Type WrapNotice = QEvent::Type(QEvent::registerEventType());

// Offset of an item across the strip; maCenter falls to the end: with room 20 and size 14, left
// gives 0, right 6 and centre 3.
int aligned(TMarqueeAlignment alignment, int room, int size)
{
    switch (alignment) {
    case maLeftOrTop:
        return 0;
    case maRightOrBottom:
        return room - size;
    case maCenter:
        break;
    }
    return (room - size) / 2;
}

} // namespace

// ---- TMarqueeItem ----

QString TMarqueeItem::text() const
{
    // Each accessor takes the marquee's m_lock, as a scroll step reads the item under the same
    // lock.
    std::lock_guard lock(m_marquee.m_lock);
    return m_text;
}

void TMarqueeItem::setText(const QString &text)
{
    std::lock_guard lock(m_marquee.m_lock);
    m_text = text;
    // New text changes the item's size and picture, so its measurements are dropped; itemChanged
    // repaints only if the item is on screen.
    m_marquee.itemChanged(*this, true);
}

TMarqueeStyle TMarqueeItem::style() const
{
    std::lock_guard lock(m_marquee.m_lock);
    return m_style;
}

void TMarqueeItem::setStyle(TMarqueeStyle style)
{
    std::lock_guard lock(m_marquee.m_lock);
    m_style = style;
    m_marquee.itemChanged(*this, true);
}

TMarqueeAlignment TMarqueeItem::alignment() const
{
    std::lock_guard lock(m_marquee.m_lock);
    return m_alignment;
}

void TMarqueeItem::setAlignment(TMarqueeAlignment alignment)
{
    std::lock_guard lock(m_marquee.m_lock);
    m_alignment = alignment;
    // Across a vertical strip the alignment decides how the text is wrapped and drawn.
    m_marquee.itemChanged(*this, m_marquee.m_orientation == moVertical);
}

int TMarqueeItem::tag() const
{
    std::lock_guard lock(m_marquee.m_lock);
    return m_tag;
}

void TMarqueeItem::setTag(int tag)
{
    std::lock_guard lock(m_marquee.m_lock);
    // The tag does not show, so nothing is remeasured or repainted.
    m_tag = tag;
}

bool TMarqueeItem::showing() const
{
    std::lock_guard lock(m_marquee.m_lock);
    return m_marquee.itemShowing(*this);
}

// ---- TMarqueeCollection ----

TMarqueeItem *TMarqueeCollection::add()
{
    return insert(count());
}

TMarqueeItem *TMarqueeCollection::insert(int index)
{
    std::lock_guard lock(m_marquee.m_lock);
    // Out-of-range indexes are clamped, so -1 inserts first and a large index appends.
    index = std::clamp(index, 0, count());
    auto item = std::make_unique<TMarqueeItem>(m_marquee);
    TMarqueeItem *added = item.get();
    // Items sit behind unique_ptr, so a returned pointer stays valid while the vector grows, until
    // that item is removed or the collection cleared.
    m_items.insert(m_items.begin() + index, std::move(item));
    changed();
    return added;
}

void TMarqueeCollection::remove(int index)
{
    std::lock_guard lock(m_marquee.m_lock);
    if (index < 0 || index >= count())
        return;
    // Removing destroys the item; pointers returned earlier for it must not be used after this.
    m_items.erase(m_items.begin() + index);
    changed();
}

void TMarqueeCollection::clear()
{
    std::lock_guard lock(m_marquee.m_lock);
    m_items.clear();
    changed();
}

int TMarqueeCollection::count() const
{
    std::lock_guard lock(m_marquee.m_lock);
    return int(m_items.size());
}

TMarqueeItem *TMarqueeCollection::item(int index) const
{
    std::lock_guard lock(m_marquee.m_lock);
    return index >= 0 && index < count() ? m_items.at(std::size_t(index)).get() : nullptr;
}

void TMarqueeCollection::beginUpdate()
{
    // The lock stays held until the matching endUpdate, so a step sees a batch of edits all at
    // once; calls nest.
    m_marquee.m_lock.lock();
    ++m_updating;
}

void TMarqueeCollection::endUpdate()
{
    // Only the outermost endUpdate reports, once for the whole batch, while the lock is still
    // held.
    if (--m_updating == 0)
        m_marquee.collectionChanged();
    m_marquee.m_lock.unlock();
}

void TMarqueeCollection::changed()
{
    // Inside a batch the report waits for endUpdate.
    if (m_updating == 0)
        m_marquee.collectionChanged();
}

// ---- TRealTimeMarquee ----

TRealTimeMarquee::TRealTimeMarquee(QWidget *parent, TimerService *timers)
    : QWidget(parent), m_timers(timers ? *timers : sharedTimerService()), m_items(*this)
{
    // Every pixel comes from the strip's own picture: nothing is erased before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking lets mouseMoveEvent follow the pointer with no button held, which
    // updateCursor needs.
    setMouseTracking(true);
    // A default size, which takeLook reads into m_clientSize for the first picture.
    resize(200, 20);
    takeLook();
    // A plain background picture of the widget's size, so paintEvent always has pixels to copy.
    m_screen = QImage(m_clientSize, QImage::Format_RGB32);
    m_screen.fill(m_colour);
}

TRealTimeMarquee::~TRealTimeMarquee()
{
    {
        // Under m_lock, m_destroying stops startScrollTimer from scheduling again and
        // stopScrollTimer from repainting; the wait for a running step comes after the lock is
        // released, since that step takes m_lock itself.
        std::lock_guard lock(m_lock);
        m_destroying = true;
        stopScrollTimer();
    }
    // A step already under way finishes before the marquee goes.
    m_timers.cancelOwner(this);
}

bool TRealTimeMarquee::isActive() const
{
    std::lock_guard lock(m_lock);
    return m_active;
}

void TRealTimeMarquee::setActive(bool active)
{
    std::lock_guard lock(m_lock);
    m_active = active;
    // Starting also needs items; with none the timer stays off until collectionChanged starts it.
    syncScrollTimer();
}

unsigned TRealTimeMarquee::interval() const
{
    std::lock_guard lock(m_lock);
    return m_interval;
}

void TRealTimeMarquee::setInterval(unsigned milliseconds)
{
    std::lock_guard lock(m_lock);
    // Clamped to the timer service's range; the new interval applies from the next scheduled step.
    m_interval = std::clamp<unsigned>(milliseconds, unsigned(TimerService::MinimumPeriod.count()),
                                      unsigned(TimerService::MaximumPeriod.count()));
}

int TRealTimeMarquee::step() const
{
    std::lock_guard lock(m_lock);
    return m_step;
}

void TRealTimeMarquee::setStep(int pixels)
{
    std::lock_guard lock(m_lock);
    // At least one pixel per step, at most 255.
    m_step = std::clamp(pixels, 1, 255);
}

int TRealTimeMarquee::spacing() const
{
    std::lock_guard lock(m_lock);
    return m_spacing;
}

void TRealTimeMarquee::setSpacing(int percent)
{
    std::lock_guard lock(m_lock);
    m_spacing = std::max(0, percent);
    computeGaps();
    // With nothing on screen there is nothing to recount; the new gaps apply as items come in.
    if (m_visibleCount > 0) {
        recountVisible();
        repaintAll();
    }
}

int TRealTimeMarquee::loopSpacing() const
{
    std::lock_guard lock(m_lock);
    return m_loopSpacing;
}

void TRealTimeMarquee::setLoopSpacing(int percent)
{
    std::lock_guard lock(m_lock);
    m_loopSpacing = std::max(0, percent);
    computeGaps();
    if (m_visibleCount > 0) {
        recountVisible();
        repaintAll();
    }
}

unsigned TRealTimeMarquee::numLoops() const
{
    std::lock_guard lock(m_lock);
    return m_numLoops;
}

void TRealTimeMarquee::setNumLoops(unsigned loops)
{
    std::lock_guard lock(m_lock);
    m_numLoops = loops;
}

TMarqueeOrientation TRealTimeMarquee::orientation() const
{
    std::lock_guard lock(m_lock);
    return m_orientation;
}

void TRealTimeMarquee::setOrientation(TMarqueeOrientation orientation)
{
    std::lock_guard lock(m_lock);
    if (m_orientation == orientation)
        return;
    m_orientation = orientation;
    // Sizes and tiles depend on the direction of travel, so every item is measured again and the
    // run starts over from an empty strip.
    unprepareAll();
    computeGaps();
    reset();
}

unsigned TRealTimeMarquee::loopCount() const
{
    std::lock_guard lock(m_lock);
    return m_loopsEnded;
}

unsigned TRealTimeMarquee::visibleCount() const
{
    std::lock_guard lock(m_lock);
    return m_visibleCount;
}

QString TRealTimeMarquee::activeLink() const
{
    std::lock_guard lock(m_lock);
    return m_activeLink;
}

void TRealTimeMarquee::setDrawItemHandler(DrawItemHandler handler)
{
    std::lock_guard lock(m_lock);
    m_drawItem = std::move(handler);
}

void TRealTimeMarquee::setImageHandler(ImageHandler handler)
{
    std::lock_guard lock(m_lock);
    m_image = std::move(handler);
}

void TRealTimeMarquee::setLinkHandler(LinkHandler handler)
{
    std::lock_guard lock(m_lock);
    m_link = std::move(handler);
}

void TRealTimeMarquee::reset()
{
    std::lock_guard lock(m_lock);
    // With no visible items, the next step starts again from item 0 as a first loop; the repaint
    // shows an empty strip.
    m_visibleCount = 0;
    m_loopsStarted = 0;
    m_loopsEnded = 0;
    repaintAll();
}

QImage TRealTimeMarquee::grabStrip() const
{
    // Copied under m_screenLock so a step cannot shift the pixels while they are read.
    std::lock_guard lock(m_screenLock);
    return m_screen.copy();
}

// ---- items ----

void TRealTimeMarquee::collectionChanged()
{
    // Indexes may now point at other items, so the run on screen is counted again from the newest
    // index; the timer starts or stops with the item count.
    if (m_visibleCount > 0)
        recountVisible();
    syncScrollTimer();
    repaintAll();
}

void TRealTimeMarquee::itemChanged(TMarqueeItem &item, bool unprepare)
{
    // Dropping the measurements makes the next itemLength or drawItemAt prepare the item again.
    if (unprepare)
        unprepareItem(item);
    // Inside a batch, endUpdate repaints once; an item off screen needs no repaint.
    if (m_items.m_updating == 0 && itemShowing(item)) {
        recountVisible();
        repaintAll();
    }
}

bool TRealTimeMarquee::itemShowing(const TMarqueeItem &item)
{
    bool found = false;
    const int count = m_items.count();
    // Walks back from the newest item through m_visibleCount items, wrapping from 0 to the last;
    // callers hold m_lock. With 5 items, newest 1 and three visible, it checks items 1, 0 and 4.
    int index = std::clamp(m_newestIndex, 0, std::max(0, count - 1));
    for (unsigned k = 0; k < m_visibleCount && k < unsigned(count); ++k) {
        if (m_items.m_items.at(std::size_t(index)).get() == &item) {
            found = true;
            break;
        }
        index = index == 0 ? count - 1 : index - 1;
    }
    return found;
}

void TRealTimeMarquee::prepareItem(TMarqueeItem &item)
{
    item.m_links.clear();
    item.m_tiles.clear();
    // The font is measured for an image, the same kind of device the tiles are drawn on.
    const QImage measure(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(m_font, &measure);
    const int average = metrics.averageCharWidth();
    switch (item.m_style) {
    case msText: {
        QRect bounds;
        if (m_orientation == moHorizontal) {
            bounds = metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextExpandTabs, item.m_text);
        } else {
            // Across a vertical strip the text wraps to the strip width less one average
            // character, which the margins below take up.
            const int wrap = std::max(1, m_clientSize.width() - average);
            bounds = metrics.boundingRect(QRect(0, 0, wrap, 0), Qt::TextWordWrap | Qt::TextExpandTabs, item.m_text);
        }
        // Half an average character of margin on each side: text 300 wide with an average of 8
        // gives a size of 308 and content starting at x 4.
        item.m_size = QSize(bounds.width() + average, bounds.height());
        item.m_content = QRect(average / 2, 0, bounds.width(), bounds.height());
        break;
    }
    case msHTML: {
        // The parsed document and its painter stay on the item until unprepareItem.
        item.m_document = std::make_unique<SimpleHtmlDocument>(item.m_text);
        item.m_painter = std::make_unique<HtmlPainter>(*item.m_document, m_font, m_textColour, m_palette);
        // Pictures in the markup come from the image handler; without one they are null images.
        item.m_painter->setImageProvider(
            [this](const QString &uri) { return m_image ? m_image(*this, uri) : QImage(); });
        // A pause of the markup holds the next step back; nothing waits for it under the lock, so
        // the window's handlers never do.
        item.m_painter->setPause([this](std::chrono::milliseconds pause) { m_pauseOwed += pause; });
        const QSize extent = item.m_painter->extent();
        item.m_size = QSize(extent.width() + average, extent.height());
        item.m_content = QRect(average / 2, 0, extent.width(), extent.height());
        // Link rectangles are gathered in item coordinates, where itemLinkAt later looks them up.
        item.m_painter->collectLinks(item.m_content, m_rightToLeft, item.m_links);
        break;
    }
    case msOwnerDraw: {
        QImage bitmap;
        // The handler fills the bitmap; with no handler, or a null bitmap, the item is zero-sized.
        if (m_drawItem)
            m_drawItem(*this, item, bitmap);
        item.m_bitmap = bitmap;
        item.m_size = bitmap.isNull() ? QSize(0, 0) : bitmap.size();
        break;
    }
    }
    // itemLength and drawItemAt prepare lazily on this flag.
    item.m_prepared = true;
}

void TRealTimeMarquee::unprepareItem(TMarqueeItem &item)
{
    item.m_links.clear();
    item.m_tiles.clear();
    item.m_bitmap = QImage();
    // The painter was built on the document, so it goes first.
    item.m_painter.reset();
    item.m_document.reset();
    item.m_size = QSize(0, 0);
    item.m_prepared = false;
}

void TRealTimeMarquee::unprepareAll()
{
    for (const auto &item : m_items.m_items)
        unprepareItem(*item);
}

int TRealTimeMarquee::itemLength(TMarqueeItem &item)
{
    // Preparing happens on first need, so an item not yet reached costs nothing.
    if (!item.m_prepared)
        prepareItem(item);
    return m_orientation == moHorizontal ? item.m_size.width() : item.m_size.height();
}

QImage TRealTimeMarquee::renderTile(TMarqueeItem &item, int tile)
{
    const bool horizontal = m_orientation == moHorizontal;
    // Tile t starts at t × 1024 and the last is shorter: an item 2500 wide has tiles of 1024, 1024
    // and 452.
    const QRect part = horizontal
                           ? QRect(tile * TileLength, 0, std::min(TileLength, item.m_size.width() - tile * TileLength),
                                   item.m_size.height())
                           : QRect(0, tile * TileLength, item.m_size.width(),
                                   std::min(TileLength, item.m_size.height() - tile * TileLength));
    QImage image(part.size(), QImage::Format_RGB32);
    image.fill(m_colour);
    QPainter painter(&image);
    // The painter is moved so the item draws in its own coordinates and only this tile's part
    // lands in the image.
    painter.translate(-part.topLeft());
    painter.setLayoutDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    if (item.m_style == msHTML) {
        // The HTML painter gets the tile's horizontal span to limit its drawing; across a vertical
        // strip it gets no limit.
        item.m_painter->draw(painter, item.m_content, m_rightToLeft, horizontal ? part.left() : INT_MIN,
                             horizontal ? part.left() + part.width() : INT_MAX);
    } else {
        int flags = Qt::TextExpandTabs | Qt::AlignVCenter;
        if (horizontal) {
            flags |= Qt::TextSingleLine | Qt::AlignHCenter;
        } else {
            flags |= Qt::TextWordWrap;
            flags |= item.m_alignment == maLeftOrTop       ? Qt::AlignLeft
                     : item.m_alignment == maRightOrBottom ? Qt::AlignRight
                                                           : Qt::AlignHCenter;
        }
        painter.setFont(m_font);
        painter.setPen(m_textColour);
        painter.drawText(item.m_content, flags, item.m_text);
    }
    return image;
}

void TRealTimeMarquee::drawItemAt(TMarqueeItem &item, QPainter &target, int x, int y, const QRect &area)
{
    if (!item.m_prepared)
        prepareItem(item);
    const QRect placed(QPoint(x, y), item.m_size);
    // An item wholly outside the area is skipped, which also spares rendering its tiles.
    if (!placed.intersects(area))
        return;
    if (item.m_style == msOwnerDraw) {
        if (!item.m_bitmap.isNull())
            target.drawImage(x, y, item.m_bitmap);
        return;
    }
    const bool horizontal = m_orientation == moHorizontal;
    const int length = horizontal ? item.m_size.width() : item.m_size.height();
    const int start = horizontal ? x : y;
    const int areaStart = horizontal ? area.left() : area.top();
    const int areaEnd = horizontal ? area.left() + area.width() : area.top() + area.height();
    const int tiles = (length + TileLength - 1) / TileLength;
    // Only tiles overlapping the area are drawn: with the item at -1500 and an area from 0 to 199,
    // first and last are both tile 1.
    const int first = std::max(0, (areaStart - start) / TileLength);
    const int last = std::min(tiles - 1, (areaEnd - 1 - start) / TileLength);
    for (int tile = first; tile <= last; ++tile) {
        // A tile is rendered once and reused on later steps until the item is unprepared or the
        // tile is dropped.
        auto known = item.m_tiles.find(tile);
        if (known == item.m_tiles.end())
            known = item.m_tiles.emplace(tile, renderTile(item, tile)).first;
        const int offset = start + tile * TileLength;
        target.drawImage(horizontal ? QPoint(offset, y) : QPoint(x, offset), known->second);
    }
    // Beyond MaxKeptTiles cached tiles, every tile wholly outside the client area is dropped;
    // those on screen stay.
    if (item.m_tiles.size() > MaxKeptTiles) {
        const int clientEnd = horizontal ? m_clientSize.width() : m_clientSize.height();
        std::erase_if(item.m_tiles, [&](const auto &entry) {
            const int offset = start + entry.first * TileLength;
            return offset >= clientEnd || offset + TileLength <= 0;
        });
    }
}

QString TRealTimeMarquee::itemLinkAt(TMarqueeItem &item, const QPoint &point)
{
    // Only HTML items already measured have links; point is relative to the item's top-left.
    if (item.m_style != msHTML || !item.m_prepared)
        return QString();
    const int index = item.m_links.indexOfLinkAt(point);
    return index < 0 ? QString() : item.m_links.links().at(index);
}

// ---- scrolling ----

int TRealTimeMarquee::clientExtent() const
{
    return m_orientation == moHorizontal ? m_clientSize.width() : m_clientSize.height();
}

void TRealTimeMarquee::computeGaps()
{
    const int extent = clientExtent();
    // Gaps are rounded percentages of the strip length: spacing 25 on a 200-pixel strip gives 50
    // pixels.
    m_gapBetweenItems = qRound(extent * m_spacing / 100.0);
    m_gapBetweenLoops = qRound(extent * m_loopSpacing / 100.0);
}

void TRealTimeMarquee::recountVisible()
{
    const int count = m_items.count();
    if (count == 0) {
        m_visibleCount = 0;
        return;
    }
    // With nothing on screen the next step starts afresh, so there is nothing to count.
    if (m_visibleCount == 0)
        return;
    // From the newest item back, while the older one has not yet left at the exit edge; the
    // oldest's offset is how far its leading edge has travelled, as scrollTick expects.
    const int extent = clientExtent();
    // Clamped in case items were removed.
    int index = std::clamp(m_newestIndex, 0, count - 1);
    m_newestIndex = index;
    int travelled = m_newestOffset;
    unsigned visible = 1;
    unsigned wraps = 0;
    while (visible < MaxVisibleItems) {
        // Behind item 0 lies the loop gap, since the older item is then the last of the previous
        // loop.
        const int gap = index == 0 ? m_gapBetweenLoops : m_gapBetweenItems;
        // travelled is how far the current item's leading edge has come; the older item's trailing
        // edge is gap further on and has gone at the extent: extent 200, travelled 150 and gap 50
        // stop here.
        if (travelled + gap >= extent)
            break;
        const int older = index == 0 ? count - 1 : index - 1;
        // Stepping back past item 0 crosses into the previous loop.
        if (index == 0)
            ++wraps;
        // The older item's leading edge lies its length beyond its trailing edge.
        travelled += gap + itemLength(*m_items.m_items.at(std::size_t(older)));
        index = older;
        ++visible;
    }
    m_oldestIndex = index;
    m_oldestOffset = travelled;
    m_visibleCount = visible;
    // Loops wholly gone: with 3 loops started and the oldest visible item one wrap back, 3 − 1 − 1
    // = 1 has ended.
    m_loopsEnded = m_loopsStarted > wraps ? m_loopsStarted - 1 - wraps : 0;
}

QPoint TRealTimeMarquee::itemPosition(TMarqueeItem &item, int along)
{
    if (m_orientation == moHorizontal)
        return QPoint(along, aligned(item.m_alignment, m_clientSize.height(), item.m_size.height()));
    return QPoint(aligned(item.m_alignment, m_clientSize.width(), item.m_size.width()), along);
}

void TRealTimeMarquee::forVisibleItems(const std::function<bool(TMarqueeItem &, const QPoint &)> &place)
{
    const int count = m_items.count();
    if (m_visibleCount == 0 || count == 0)
        return;
    int index = std::clamp(m_newestIndex, 0, count - 1);
    TMarqueeItem *item = m_items.m_items.at(std::size_t(index)).get();
    int length = itemLength(*item);
    const bool horizontal = m_orientation == moHorizontal;
    // Right to left, a horizontal strip runs from left to right; a vertical strip always enters at
    // the bottom and moves up.
    const bool backwards = horizontal && m_rightToLeft;
    // The leading coordinate of the newest item: it entered at the entry edge.
    int along = backwards ? m_newestOffset - length : clientExtent() - m_newestOffset;
    for (unsigned k = 0; k < m_visibleCount; ++k) {
        // place returns false to end the walk early.
        if (!place(*item, itemPosition(*item, along)))
            return;
        const int gap = index == 0 ? m_gapBetweenLoops : m_gapBetweenItems;
        const int older = index == 0 ? count - 1 : index - 1;
        TMarqueeItem *olderItem = m_items.m_items.at(std::size_t(older)).get();
        const int olderLength = itemLength(*olderItem);
        // Older items lie ahead in the travel, to the left or above, or to the right when
        // backwards: strip 200, newest offset 30 and length 100 put it at 170, and an older item
        // 80 long after a gap of 20 at 70.
        along = backwards ? along + length + gap : along - gap - olderLength;
        index = older;
        item = olderItem;
        length = olderLength;
    }
}

void TRealTimeMarquee::paintVisibleItems(QPainter &painter, const QRect &area)
{
    // The area is filled with the background first, so gaps and empty space show the window
    // colour.
    painter.fillRect(area, m_colour);
    const bool horizontal = m_orientation == moHorizontal;
    forVisibleItems([&](TMarqueeItem &item, const QPoint &at) {
        // Past the area's far edge the older items lie further out still.
        if (horizontal && !m_rightToLeft && at.x() + item.m_size.width() <= area.left())
            return false;
        if (horizontal && m_rightToLeft && at.x() > area.right())
            return false;
        if (!horizontal && at.y() + item.m_size.height() <= area.top())
            return false;
        drawItemAt(item, painter, at.x(), at.y(), area);
        return true;
    });
}

void TRealTimeMarquee::repaintAll(bool immediately)
{
    // A step is coming: it paints everything instead of moving pixels.
    if (m_timerId != 0 && !immediately) {
        // The next scrollTick sees m_repaintPending and paints the whole strip instead of shifting
        // it.
        m_repaintPending = true;
        return;
    }
    m_repaintPending = false;
    QImage fresh(m_clientSize, QImage::Format_RGB32);
    // A zero-sized strip gives a null image, which is stored without painting.
    if (!fresh.isNull()) {
        QPainter painter(&fresh);
        paintVisibleItems(painter, fresh.rect());
    }
    {
        std::lock_guard screen(m_screenLock);
        // Only the swap is done under m_screenLock, so paintEvent waits no longer than that.
        m_screen = fresh;
    }
    requestUpdate();
}

void TRealTimeMarquee::scrollTick(unsigned long long generation)
{
    bool wrapped = false;
    bool mouseInside = false;
    {
        std::lock_guard lock(m_lock);
        // A tick from a schedule since stopped or replaced carries an old generation and does
        // nothing; so does a tick with no items.
        if (m_timerId == 0 || generation != m_generation || m_items.count() == 0)
            return;
        // The timer is one-shot: clearing m_timerId marks no step pending until startScrollTimer
        // schedules the next.
        m_timerId = 0;
        const int count = m_items.count();
        const int extent = clientExtent();
        // With nothing on screen the first item enters at offset 0, starting a new loop.
        if (m_visibleCount == 0) {
            m_oldestIndex = m_newestIndex = 0;
            m_oldestOffset = m_newestOffset = 0;
            ++m_loopsStarted;
            m_visibleCount = 1;
        }
        // Items may have been removed since the last step, so both indexes are brought back into
        // range.
        m_oldestIndex = std::clamp(m_oldestIndex, 0, count - 1);
        m_newestIndex = std::clamp(m_newestIndex, 0, count - 1);
        m_oldestOffset += m_step;
        m_newestOffset += m_step;

        TMarqueeItem &oldest = *m_items.m_items.at(std::size_t(m_oldestIndex));
        const int oldestLength = itemLength(oldest);
        // The oldest has gone once its trailing edge reaches the exit edge, its leading edge then
        // being its length past the extent.
        if (m_oldestOffset >= extent + oldestLength) {
            m_oldestOffset -= oldestLength;
            --m_visibleCount;
            bool wrap = false;
            if (++m_oldestIndex >= count) {
                m_oldestIndex = 0;
                ++m_loopsEnded;
                wrap = wrapped = true;
                // At the loop limit, this step is the last one scheduled and the counters return
                // to zero, so a later setActive(true) runs the full count again.
                if (m_numLoops != 0 && m_loopsEnded >= m_numLoops) {
                    m_active = false;
                    m_loopsStarted = 0;
                    m_loopsEnded = 0;
                }
            }
            // The next item's leading edge trails by the old length and the gap: offset 310,
            // length 100 and gap 20 leave 190.
            m_oldestOffset -= wrap ? m_gapBetweenLoops : m_gapBetweenItems;
        }

        if (m_active) {
            const bool newestIsLast = m_newestIndex == count - 1;
            const int gap = newestIsLast ? m_gapBetweenLoops : m_gapBetweenItems;
            const int newestLength = itemLength(*m_items.m_items.at(std::size_t(m_newestIndex)));
            // On the last loop the last item stays the newest, so the strip empties after it
            // instead of starting another loop.
            const bool loopsDone = m_numLoops != 0 && m_loopsStarted >= m_numLoops && newestIsLast;
            // The next item enters once the newest's trailing edge is gap pixels in, carrying the
            // overshoot: length 100, gap 20 and offset 122 let it in at 2.
            if (m_newestOffset >= newestLength + gap && !loopsDone) {
                m_newestOffset -= newestLength + gap;
                if (++m_newestIndex >= count) {
                    m_newestIndex = 0;
                    ++m_loopsStarted;
                }
                ++m_visibleCount;
            }
        }

        const QRect client(QPoint(0, 0), m_clientSize);
        if (!client.isEmpty()) {
            // A pending repaint, or a step as long as the strip, redraws everything; otherwise
            // pixels are moved.
            if (m_repaintPending || m_step >= extent) {
                m_repaintPending = false;
                QImage fresh(m_clientSize, QImage::Format_RGB32);
                QPainter painter(&fresh);
                paintVisibleItems(painter, client);
                painter.end();
                std::lock_guard screen(m_screenLock);
                m_screen = fresh;
            } else {
                // Only the strip that came free is drawn; the rest of the picture moves over.
                const bool horizontal = m_orientation == moHorizontal;
                QRect strip;
                // The freed strip lies at the entry edge: the bottom, the left when right to left,
                // otherwise the right.
                if (!horizontal)
                    strip = QRect(0, client.height() - m_step, client.width(), m_step);
                else if (m_rightToLeft)
                    strip = QRect(0, 0, m_step, client.height());
                else
                    strip = QRect(client.width() - m_step, 0, m_step, client.height());
                QImage part(strip.size(), QImage::Format_RGB32);
                QPainter painter(&part);
                painter.translate(-strip.topLeft());
                paintVisibleItems(painter, strip);
                painter.end();

                std::lock_guard screen(m_screenLock);
                // RGB32 is 4 bytes a pixel, so a step of 3 moves each row by 12 bytes and keeps
                // 788 of a 200-wide row; this relies on m_screen matching the client size, which
                // resizeEvent keeps by repainting at once.
                const qsizetype line = m_screen.bytesPerLine();
                const qsizetype shift = qsizetype(m_step) * 4;
                uchar *bits = m_screen.bits();
                if (!horizontal) {
                    // The rows move up by m_step in one block.
                    std::memmove(bits, bits + m_step * line, std::size_t(line * (client.height() - m_step)));
                } else {
                    for (int row = 0; row < client.height(); ++row) {
                        uchar *pixels = bits + row * line;
                        const std::size_t kept = std::size_t(qsizetype(client.width()) * 4 - shift);
                        if (m_rightToLeft)
                            std::memmove(pixels + shift, pixels, kept);
                        else
                            std::memmove(pixels, pixels + shift, kept);
                    }
                }
                QPainter onto(&m_screen);
                // Source mode replaces the pixels under the strip with the strip's own.
                onto.setCompositionMode(QPainter::CompositionMode_Source);
                onto.drawImage(strip.topLeft(), part);
            }
        }
        // Read under the lock; the events are posted after it is released.
        mouseInside = m_mouseInside;
        // The next step is scheduled only while active, which ends the run after the last loop.
        if (m_active)
            startScrollTimer();
    }
    requestUpdate();
    // The hand appears over a link that passes under a still mouse.
    if (mouseInside)
        QCoreApplication::postEvent(this, new QEvent(CursorRequest));
    if (wrapped)
        QCoreApplication::postEvent(this, new QEvent(WrapNotice));
}

QString TRealTimeMarquee::linkAtPoint(const QPoint &point)
{
    QString link;
    forVisibleItems([&](TMarqueeItem &item, const QPoint &at) {
        link = itemLinkAt(item, point - at);
        // point is taken relative to each item; the first link found ends the walk.
        return link.isEmpty();
    });
    return link;
}

void TRealTimeMarquee::syncScrollTimer()
{
    if (m_active && !m_destroying && m_items.count() > 0)
        startScrollTimer();
    else
        stopScrollTimer();
}

void TRealTimeMarquee::startScrollTimer()
{
    // One pending step at a time; stopping clears m_timerId first.
    if (m_timerId != 0 || m_destroying)
        return;
    // A fresh generation lets scrollTick tell this schedule from any earlier one.
    const unsigned long long generation = ++m_generation;
    // Pauses asked by the markup while drawing are added once to the next delay: an interval of 50
    // with 200 owed waits 250.
    const std::chrono::milliseconds delay = std::chrono::milliseconds(m_interval) + m_pauseOwed;
    m_pauseOwed = std::chrono::milliseconds(0);
    m_timerId = m_timers.schedule(this, delay, [this, generation] { scrollTick(generation); });
}

void TRealTimeMarquee::stopScrollTimer()
{
    if (m_timerId == 0)
        return;
    m_timers.cancel(m_timerId);
    m_timerId = 0;
    // A repaint left to the step that no longer comes is done now.
    if (m_repaintPending && !m_destroying)
        repaintAll(true);
}

void TRealTimeMarquee::takeLook()
{
    // Steps and measurements read these copies, refreshed by changeEvent and, for the size,
    // resizeEvent.
    m_clientSize = size();
    m_font = font();
    m_colour = palette().color(QPalette::Window);
    m_textColour = palette().color(QPalette::WindowText);
    m_palette = palette();
    m_rightToLeft = layoutDirection() == Qt::RightToLeft;
}

// ---- window events ----

void TRealTimeMarquee::requestUpdate()
{
    // On the widget's thread update() is called directly; from another, a posted event calls it
    // there.
    if (QThread::currentThread() == thread()) {
        update();
        return;
    }
    // One pending request is enough: the paint shows the latest picture.
    if (!m_updatePosted.exchange(true))
        QCoreApplication::postEvent(this, new QEvent(UpdateRequest));
}

bool TRealTimeMarquee::event(QEvent *event)
{
    if (event->type() == UpdateRequest) {
        // Cleared before update, so a later step posts again.
        m_updatePosted = false;
        update();
        return true;
    }
    if (event->type() == CursorRequest) {
        updateCursor();
        return true;
    }
    if (event->type() == WrapNotice) {
        emit wrapped();
        return true;
    }
    return QWidget::event(event);
}

void TRealTimeMarquee::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    std::lock_guard screen(m_screenLock);
    const QRect area = event->rect();
    // Only the exposed area is copied, under m_screenLock so a step cannot change the picture
    // mid-copy.
    painter.drawImage(area, m_screen, area);
}

void TRealTimeMarquee::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    std::lock_guard lock(m_lock);
    m_clientSize = size();
    // Wrapped text depends on the strip width, so a vertical strip measures every item again; the
    // gaps follow the new length.
    if (m_orientation == moVertical)
        unprepareAll();
    computeGaps();
    recountVisible();
    // The picture is made anew for the new size at once; a coming step then only moves it.
    repaintAll(true);
}

void TRealTimeMarquee::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::StyleChange: {
        std::lock_guard lock(m_lock);
        // Font, colours and direction change sizes and pictures, so every item is measured and
        // drawn anew.
        takeLook();
        unprepareAll();
        recountVisible();
        repaintAll();
        break;
    }
    default:
        break;
    }
}

void TRealTimeMarquee::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_mousePos = event->position().toPoint();
    {
        std::lock_guard lock(m_lock);
        m_mouseInside = true;
    }
    emit mouseEntered();
}

void TRealTimeMarquee::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    {
        std::lock_guard lock(m_lock);
        m_mouseInside = false;
        m_activeLink.clear();
    }
    unsetCursor();
    emit mouseLeft();
}

void TRealTimeMarquee::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    m_mousePos = event->position().toPoint();
    {
        std::lock_guard lock(m_lock);
        m_mouseInside = true;
    }
    updateCursor();
}

void TRealTimeMarquee::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Only a left-button release inside the widget counts as a click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    emit clicked();
    QString link;
    LinkHandler handler;
    {
        // Link and handler are copied under the lock and used after it, so the handler may call
        // back into the marquee.
        std::lock_guard lock(m_lock);
        link = m_activeLink;
        handler = m_link;
    }
    if (link.isEmpty())
        return;
    // Without a link handler the link opens in the desktop's browser.
    if (handler)
        handler(*this, link);
    else
        openAddressInBrowser(link);
}

void TRealTimeMarquee::updateCursor()
{
    // No hand while disabled or while a mouse button is held.
    if (!isEnabled() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    QString link;
    {
        // A step that is drawing keeps the cursor as it is; the step asks again when it is done.
        std::unique_lock lock(m_lock, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        link = m_mouseInside ? linkAtPoint(m_mousePos) : QString();
        m_activeLink = link;
    }
    if (link.isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
}
