#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QRect>
#include <QStringList>

#include <chrono>
#include <climits>
#include <functional>
#include <optional>

class QPainter;
class SimpleHtmlDocument;
class SimpleHtmlNode;

// The links of a drawn mini-HTML text: each link's address with the rectangle it covers.
class SimpleLinks
{
public:
    void add(const QString &link, const QRect &region);
    void clear();
    int count() const { return int(m_links.size()); }
    const QStringList &links() const { return m_links; }
    const QList<QRect> &regions() const { return m_regions; }
    // The first link whose rectangle contains the point, -1 when none.
    int indexOfLinkAt(const QPoint &point) const;

private:
    QStringList m_links;
    QList<QRect> m_regions;
};

// A colour of the markup: "#RRGGBB", "#RGB" (each digit doubled), a basic web colour name, one of
// MoneyGreen, SkyBlue, Cream, MedGray, or a display colour of the system (BtnFace, WindowText, ...)
// taken from the given palette; names without regard to case. Nothing for anything else.
std::optional<QColor> parseHtmlColor(QStringView text, const QPalette &system);

// What the drawing surface carries while a node is measured or drawn. Every node's effect is scoped
// with a CanvasRecall, so it ends with the node.
struct HtmlCanvas
{
    enum class Place { Middle, Top, Bottom };

    QFont font; // sized in points
    QColor text;
    QColor background; // invalid: text without a background
    bool rightToLeft = false;
    Place place = Place::Middle;
};

// Takes a copy of the canvas when created and puts it back when it goes.
class CanvasRecall
{
public:
    explicit CanvasRecall(HtmlCanvas &canvas) : m_canvas(canvas), m_saved(canvas) {}
    ~CanvasRecall() { m_canvas = m_saved; }
    CanvasRecall(const CanvasRecall &) = delete;
    CanvasRecall &operator=(const CanvasRecall &) = delete;

private:
    HtmlCanvas &m_canvas;
    HtmlCanvas m_saved;
};

// Layout and drawing of one parsed mini-HTML text on one line: sizes of nodes (Extend), drawing
// into a rectangle (Draw) and the link rectangles (CollectLinks). Sizes are kept once measured, so
// a long text is measured once however often a part of it is drawn. Pictures of IMG elements come
// from the image provider (or, without one, from the file its SRC names) and are kept by SRC.
// Sizes follow the font of the measuring surface, a QImage; draw into QImages.
class HtmlPainter
{
public:
    using ImageProvider = std::function<QImage(const QString &source)>;
    using Pause = std::function<void(std::chrono::milliseconds)>;

    // A DUR element pauses this long when drawn; a text pauses this often at most.
    static constexpr std::chrono::milliseconds DurPause{500};
    static constexpr int MaxPauses = 4;
    // Font sizes stay within this range of points, however the markup scales them.
    static constexpr int MaxPointSize = 200;

    // font may be sized in pixels; the canvas carries it in points.
    HtmlPainter(const SimpleHtmlDocument &document, const QFont &font, const QColor &text, const QPalette &system);

    void setImageProvider(ImageProvider provider) { m_images = std::move(provider); }
    // What a DUR element does when drawn; without one it does not pause.
    void setPause(Pause pause) { m_pause = std::move(pause); }

    // The document's size (Extend of the root).
    QSize extent();
    // Draws the document into rect; nodes wholly outside the columns [visibleFrom, visibleTo) of the
    // painter are skipped, so a part of a long text is drawn without the rest.
    void draw(QPainter &painter, const QRect &rect, bool rightToLeft, int visibleFrom = INT_MIN,
              int visibleTo = INT_MAX);
    // Adds the rectangle of every A element with an HREF, laid out as draw lays it out; returns how many.
    int collectLinks(const QRect &rect, bool rightToLeft, SimpleLinks &links);

    // ApplyNodeStyle: a node's effect on the canvas (DIR first, then the element's own).
    void applyNodeStyle(const SimpleHtmlNode &node, HtmlCanvas &canvas) const;

private:
    // Left, top, right (exclusive) and bottom of the space left to draw in.
    struct Space
    {
        int left;
        int top;
        int right;
        int bottom;
    };
    struct Chunk
    {
        qsizetype start;
        qsizetype length;
        int offset;
        int width;
    };

    QSize extentOf(const SimpleHtmlNode &node, HtmlCanvas &canvas);
    const QList<Chunk> &chunksOf(const SimpleHtmlNode &node, const QFont &font);
    QImage pictureOf(const SimpleHtmlNode &node);
    QSize pictureBox(const SimpleHtmlNode &node, int *hspace, int *vspace);
    void drawNode(const SimpleHtmlNode &node, QPainter &painter, Space space, HtmlCanvas &canvas);
    void drawText(const SimpleHtmlNode &node, QPainter &painter, const Space &space, const HtmlCanvas &canvas);
    void drawPicture(const SimpleHtmlNode &node, QPainter &painter, const Space &space, const HtmlCanvas &canvas);
    void collect(const SimpleHtmlNode &node, Space &space, HtmlCanvas &canvas, SimpleLinks &links, int *added);
    static int placed(const Space &space, int height, const HtmlCanvas &canvas);

    const SimpleHtmlDocument &m_document;
    HtmlCanvas m_base;
    QPalette m_system;
    QImage m_measure;
    ImageProvider m_images;
    Pause m_pause;
    int m_pauses = 0;
    int m_visibleFrom = INT_MIN;
    int m_visibleTo = INT_MAX;
    QHash<const SimpleHtmlNode *, QSize> m_extents;
    QHash<const SimpleHtmlNode *, QList<Chunk>> m_chunks;
    QHash<QString, QImage> m_pictures;
};
