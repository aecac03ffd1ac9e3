#pragma once

#include "platform/html/SimpleHtml.h"
#include "platform/widgets/HtmlPainter.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TRealTimeMarquee;
class TimerService;

enum TMarqueeStyle { msText, msHTML, msOwnerDraw };
enum TMarqueeAlignment { maCenter, maLeftOrTop, maRightOrBottom };
enum TMarqueeOrientation { moHorizontal, moVertical };

// One entry of a marquee: plain text, a line of mini-HTML, or a picture its owner draws. It is
// rendered once into a bitmap of its own (a long one in tiles, drawn as they come into view) and
// copied from there while it scrolls. Every change goes through the marquee's lock.
class TMarqueeItem
{
public:
    explicit TMarqueeItem(TRealTimeMarquee &marquee) : m_marquee(marquee) {}

    QString text() const;
    void setText(const QString &text);
    TMarqueeStyle style() const;
    void setStyle(TMarqueeStyle style);
    // Where the item stands across the direction of travel.
    TMarqueeAlignment alignment() const;
    void setAlignment(TMarqueeAlignment alignment);
    // Free for the owner.
    int tag() const;
    void setTag(int tag);

    TRealTimeMarquee &marquee() const { return m_marquee; }
    // Among the items on screen.
    bool showing() const;

private:
    friend class TRealTimeMarquee;

    TRealTimeMarquee &m_marquee;
    QString m_text;
    TMarqueeStyle m_style = msText;
    TMarqueeAlignment m_alignment = maCenter;
    int m_tag = 0;

    bool m_prepared = false;
    QSize m_size;
    QImage m_bitmap;               // an owner-drawn item's picture
    std::map<int, QImage> m_tiles; // text and HTML, by tile along the direction of travel
    std::unique_ptr<SimpleHtmlDocument> m_document;
    std::unique_ptr<HtmlPainter> m_painter;
    QRect m_content; // where the text is drawn within the item
    SimpleLinks m_links;
};

// The items of a marquee. Every operation runs under the marquee's lock; between BeginUpdate and
// EndUpdate the marquee hears of the changes once, at the end.
class TMarqueeCollection
{
public:
    explicit TMarqueeCollection(TRealTimeMarquee &marquee) : m_marquee(marquee) {}

    TMarqueeItem *add();
    TMarqueeItem *insert(int index);
    void remove(int index);
    void clear();
    int count() const;
    TMarqueeItem *item(int index) const;
    void beginUpdate();
    void endUpdate();

private:
    friend class TRealTimeMarquee;

    void changed();

    TRealTimeMarquee &m_marquee;
    std::vector<std::unique_ptr<TMarqueeItem>> m_items;
    int m_updating = 0;
};

// A strip that scrolls a cyclic list of items across itself, one step of Step pixels every
// Interval milliseconds. The steps run on a timer service's thread: a one-shot event re-armed after
// every step, which moves the pixels already on the strip by Step and draws only the strip of Step
// pixels that comes free, copying from the items' bitmaps. The UI thread only shows the result. A
// pause in an item's markup delays the step after the one that drew it.
// A mini-HTML item may carry links: the cursor turns into a hand over one and a click opens it.
class TRealTimeMarquee : public QWidget
{
    Q_OBJECT

public:
    using DrawItemHandler = std::function<void(TRealTimeMarquee &, TMarqueeItem &, QImage &bitmap)>;
    using ImageHandler = std::function<QImage(TRealTimeMarquee &, const QString &uri)>;
    using LinkHandler = std::function<void(TRealTimeMarquee &, const QString &link)>;

    // Tests give a timer service of their own; the shared one otherwise.
    explicit TRealTimeMarquee(QWidget *parent = nullptr, TimerService *timers = nullptr);
    ~TRealTimeMarquee() override;

    bool isActive() const;
    void setActive(bool active);
    // Milliseconds between two steps, within the timer service's range.
    unsigned interval() const;
    void setInterval(unsigned milliseconds);
    // Pixels a step moves; 0 is kept as 1.
    int step() const;
    void setStep(int pixels);
    // Gap between two items, and between the last item and the first of the next loop, in percent
    // of the strip's length.
    int spacing() const;
    void setSpacing(int percent);
    int loopSpacing() const;
    void setLoopSpacing(int percent);
    // Loops to run, 0 for endless; the marquee stops itself when they have ended.
    unsigned numLoops() const;
    void setNumLoops(unsigned loops);
    TMarqueeOrientation orientation() const;
    void setOrientation(TMarqueeOrientation orientation);

    TMarqueeCollection &items() { return m_items; }
    // Loops completed so far, and the items on screen.
    unsigned loopCount() const;
    unsigned visibleCount() const;
    // The link under the mouse, empty when none.
    QString activeLink() const;

    // OnDrawItem fills an owner-drawn item's bitmap, OnImage supplies the pictures of IMG elements;
    // both may be called on the timer service's thread. Set them before the marquee runs.
    void setDrawItemHandler(DrawItemHandler handler);
    void setImageHandler(ImageHandler handler);
    // A clicked link goes here; without a handler the desktop opens it.
    void setLinkHandler(LinkHandler handler);

    // The marquee's critical section, for an owner that changes several things at once.
    void lock() { m_lock.lock(); }
    void unlock() { m_lock.unlock(); }
    // Forgets where the items stand: the next step starts a loop at the entry edge.
    void reset();
    // What is on the strip now, as the UI thread shows it.
    QImage grabStrip() const;

signals:
    // The last item of a loop has left the strip.
    void wrapped();
    void mouseEntered();
    void mouseLeft();
    void clicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TMarqueeItem;
    friend class TMarqueeCollection;

    // Under the lock.
    void collectionChanged();
    void itemChanged(TMarqueeItem &item, bool unprepare);
    bool itemShowing(const TMarqueeItem &item);
    void prepareItem(TMarqueeItem &item);
    void unprepareItem(TMarqueeItem &item);
    void unprepareAll();
    int itemLength(TMarqueeItem &item);
    QImage renderTile(TMarqueeItem &item, int tile);
    void drawItemAt(TMarqueeItem &item, QPainter &target, int x, int y, const QRect &area);
    QString itemLinkAt(TMarqueeItem &item, const QPoint &point);
    int clientExtent() const;
    void computeGaps();
    void recountVisible();
    // Calls place(item, position) for the visible items from the newest back, while it returns true.
    void forVisibleItems(const std::function<bool(TMarqueeItem &, const QPoint &)> &place);
    QPoint itemPosition(TMarqueeItem &item, int along);
    void paintVisibleItems(QPainter &painter, const QRect &area);
    // Paints the whole strip anew, or leaves that to the coming step unless immediately.
    void repaintAll(bool immediately = false);
    void scrollTick(unsigned long long generation);
    QString linkAtPoint(const QPoint &point);
    void syncScrollTimer();
    void startScrollTimer();
    void stopScrollTimer();
    void takeLook();

    void requestUpdate();
    void updateCursor();

    TimerService &m_timers;
    mutable std::recursive_mutex m_lock;
    TMarqueeCollection m_items;

    bool m_active = false;
    unsigned m_interval = 10;
    int m_step = 1;
    int m_spacing = 100;
    int m_loopSpacing = 100;
    unsigned m_numLoops = 0;
    TMarqueeOrientation m_orientation = moHorizontal;
    DrawItemHandler m_drawItem;
    ImageHandler m_image;
    LinkHandler m_link;

    // Scroll state.
    int m_newestIndex = 0;
    int m_newestOffset = 0;
    int m_oldestIndex = 0;
    int m_oldestOffset = 0;
    unsigned m_visibleCount = 0;
    unsigned m_loopsStarted = 0;
    unsigned m_loopsEnded = 0;
    int m_gapBetweenItems = 0;
    int m_gapBetweenLoops = 0;
    unsigned long long m_timerId = 0;
    unsigned long long m_generation = 0;
    bool m_repaintPending = false;
    // What the DUR elements drawn since the last step was scheduled hold the next one back by.
    std::chrono::milliseconds m_pauseOwed{0};
    bool m_destroying = false;
    QString m_activeLink;
    bool m_mouseInside = false;
    // Where the mouse was last seen over the strip; UI thread only.
    QPoint m_mousePos;

    // What the steps draw with, taken on the UI thread.
    QSize m_clientSize;
    QFont m_font;
    QColor m_colour;
    QColor m_textColour;
    QPalette m_palette;
    bool m_rightToLeft = false;

    // The strip's pixels: written by the steps, shown by paintEvent.
    mutable std::mutex m_screenLock;
    QImage m_screen;
    std::atomic_bool m_updatePosted = false;
};
