/*
 * Lays out and paints a tree of mini-HTML nodes on a single line: children sit side by side, so a
 * parent's width is the sum of its children's widths and its height is the tallest child's.
 * extentOf measures recursively and caches sizes by node address, chunksOf caches each text node's
 * pieces, and pictureOf caches images by SRC. drawNode and collect walk the tree with the same
 * measurements and the same placement rules, so link rectangles match what is drawn. Every walk
 * starts from a copy of m_base, and CanvasRecall undoes each node's styling when that node is
 * left.
 */
#include "platform/widgets/HtmlPainter.h"

#include "platform/html/SimpleHtml.h"
#include "platform/widgets/PictureDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A long text is measured and drawn in pieces of about this many characters, so drawing a part of
// it does not lay out the whole.
constexpr qsizetype ChunkLength = 200;
// A picture's box and spacing stay within these sizes, whatever the markup asks for.
constexpr int MaxPictureSide = 4096;
constexpr int MaxPictureSpace = 1000;
// Picture files larger than 16 MiB are not read at all.
constexpr qint64 MaxPictureFile = 16 * 1024 * 1024;
// Extents stay far below the integer range, however many nodes add up.
constexpr qint64 MaxExtent = qint64(1) << 28;

struct NamedColour
{
    const char *name;
    QRgb rgb;
};

// Searched in order and without regard to case before the system names, so a name found here never
// reaches the palette lookup.
constexpr NamedColour FixedColours[] = {
    {"black", 0x000000},  {"maroon", 0x800000},     {"green", 0x008000},   {"olive", 0x808000},   {"navy", 0x000080},
    {"purple", 0x800080}, {"teal", 0x008080},       {"gray", 0x808080},    {"silver", 0xC0C0C0},  {"red", 0xFF0000},
    {"lime", 0x00FF00},   {"yellow", 0xFFFF00},     {"blue", 0x0000FF},    {"fuchsia", 0xFF00FF}, {"aqua", 0x00FFFF},
    {"white", 0xFFFFFF},  {"moneygreen", 0xC0DCC0}, {"skyblue", 0xA6CAF0}, {"cream", 0xFFFBF0},   {"medgray", 0xA0A0A4},
};

struct SystemColour
{
    const char *name;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Each name picks a colour group and role, read from the palette passed to parseHtmlColor at the
// time of the call.
constexpr SystemColour SystemColours[] = {
    {"activeborder", QPalette::Active, QPalette::Window},
    {"activecaption", QPalette::Active, QPalette::Highlight},
    {"appworkspace", QPalette::Active, QPalette::Mid},
    {"background", QPalette::Active, QPalette::Dark},
    {"btnface", QPalette::Active, QPalette::Button},
    {"btnhighlight", QPalette::Active, QPalette::Light},
    {"btnshadow", QPalette::Active, QPalette::Dark},
    {"btntext", QPalette::Active, QPalette::ButtonText},
    {"captiontext", QPalette::Active, QPalette::HighlightedText},
    {"gradientactivecaption", QPalette::Active, QPalette::Highlight},
    {"gradientinactivecaption", QPalette::Inactive, QPalette::Midlight},
    {"graytext", QPalette::Disabled, QPalette::Text},
    {"highlight", QPalette::Active, QPalette::Highlight},
    {"highlighttext", QPalette::Active, QPalette::HighlightedText},
    {"hotlight", QPalette::Active, QPalette::Link},
    {"inactiveborder", QPalette::Inactive, QPalette::Window},
    {"inactivecaption", QPalette::Inactive, QPalette::Mid},
    {"inactivecaptiontext", QPalette::Disabled, QPalette::WindowText},
    {"infobk", QPalette::Active, QPalette::ToolTipBase},
    {"infotext", QPalette::Active, QPalette::ToolTipText},
    {"menu", QPalette::Active, QPalette::Window},
    {"menubar", QPalette::Active, QPalette::Window},
    {"menuhighlight", QPalette::Active, QPalette::Highlight},
    {"menutext", QPalette::Active, QPalette::WindowText},
    {"scrollbar", QPalette::Active, QPalette::Midlight},
    {"window", QPalette::Active, QPalette::Base},
    {"windowframe", QPalette::Active, QPalette::Shadow},
    {"windowtext", QPalette::Active, QPalette::Text},
};

// Returns 0 to 15, or -1 for any other character; parseHtmlColor rejects the whole colour on -1.
int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// A whole number of the markup; 0 when unreadable, within [0, maximum].
int attributeNumber(const QString &text, int maximum)
{
    // For example, " 300 " gives 300, "-3" gives 0, "5000" with maximum 4096 gives 4096, and "abc"
    // gives 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::clamp(value, 0, maximum) : 0;
}

// Caps the value before it is narrowed to int; three children each 2^27 wide sum to 3·2^27, which
// becomes 2^28.
int clampedExtent(qint64 value)
{
    return int(std::min(value, MaxExtent));
}

} // namespace

// Both lists grow together, so index i of links() belongs to index i of regions().
void SimpleLinks::add(const QString &link, const QRect &region)
{
    m_links.append(link);
    m_regions.append(region);
}

void SimpleLinks::clear()
{
    m_links.clear();
    m_regions.clear();
}

// A linear scan where the first match wins, so overlapping regions resolve to the link added
// earlier.
int SimpleLinks::indexOfLinkAt(const QPoint &point) const
{
    for (int i = 0; i < m_regions.size(); ++i) {
        if (m_regions.at(i).contains(point))
            return i;
    }
    return -1;
}

std::optional<QColor> parseHtmlColor(QStringView text, const QPalette &system)
{
    if (text.startsWith(u'#')) {
        const QStringView digits = text.mid(1);
        if (digits.size() != 6 && digits.size() != 3)
            return std::nullopt;
        int values[6] = {};
        for (qsizetype i = 0; i < digits.size(); ++i) {
            values[i] = hexDigit(digits[i]);
            if (values[i] < 0)
                return std::nullopt;
        }
        // Each short digit d becomes d*16+d = d*17, so "#F80" gives (255, 136, 0).
        if (digits.size() == 3)
            return QColor(values[0] * 17, values[1] * 17, values[2] * 17);
        // Digit pairs make each channel; "#1A2B3C" gives (26, 43, 60).
        return QColor(values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5]);
    }
    for (const NamedColour &c : FixedColours) {
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(c.rgb);
    }
    for (const SystemColour &c : SystemColours) {
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return system.color(c.group, c.role);
    }
    return std::nullopt;
}

// m_measure is a 1×1 image used as the paint device for every QFontMetrics here, so measurements
// follow the resolution of image surfaces.
HtmlPainter::HtmlPainter(const SimpleHtmlDocument &document, const QFont &font, const QColor &text,
                         const QPalette &system)
    : m_document(document), m_system(system), m_measure(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    // Pixel sizes are converted through the measuring image's logical DPI, with a floor of 1 pt;
    // 20 px at 96 DPI gives 15 pt.
    m_base.font = font;
    // The markup changes sizes in points; a font given in pixels is turned into points of the
    // surfaces drawn on.
    if (m_base.font.pointSize() <= 0 && m_base.font.pixelSize() > 0)
        m_base.font.setPointSize(std::max(1, qRound(font.pixelSize() * 72.0 / m_measure.logicalDpiY())));
    m_base.text = text;
}

QSize HtmlPainter::extent()
{
    // Measuring works on a copy, so styling applied during the walk never alters m_base.
    HtmlCanvas canvas = m_base;
    return extentOf(m_document, canvas);
}

void HtmlPainter::draw(QPainter &painter, const QRect &rect, bool rightToLeft, int visibleFrom, int visibleTo)
{
    // The visible columns are kept in members for drawNode and drawText, and they persist until
    // the next draw.
    m_visibleFrom = visibleFrom;
    m_visibleTo = visibleTo;
    HtmlCanvas canvas = m_base;
    canvas.rightToLeft = rightToLeft;
    // The right edge is exclusive, at left plus width, unlike QRect::right().
    drawNode(m_document, painter, {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()},
             canvas);
}

// Links are appended to what the list already holds; only those added by this call are counted.
int HtmlPainter::collectLinks(const QRect &rect, bool rightToLeft, SimpleLinks &links)
{
    HtmlCanvas canvas = m_base;
    canvas.rightToLeft = rightToLeft;
    Space space{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    int added = 0;
    collect(m_document, space, canvas, links, &added);
    return added;
}

void HtmlPainter::applyNodeStyle(const SimpleHtmlNode &node, HtmlCanvas &canvas) const
{
    if (node.isText())
        return;
    // DIR is honoured on every element, before the tag's own styling.
    const QString dir = node.attribute(u"DIR");
    if (dir.compare(u"LTR"_s, Qt::CaseInsensitive) == 0)
        canvas.rightToLeft = false;
    else if (dir.compare(u"RTL"_s, Qt::CaseInsensitive) == 0)
        canvas.rightToLeft = true;

    const QString &tag = node.tagName();
    // Scaling rounds: a SUP inside 12 pt text becomes round(8.4) = 8 pt, and every result stays
    // within 1..MaxPointSize.
    const auto setPoints = [&canvas](int points) { canvas.font.setPointSize(std::clamp(points, 1, MaxPointSize)); };
    const auto scale = [&canvas, &setPoints](int percent) {
        setPoints(qRound(canvas.font.pointSize() * percent / 100.0));
    };
    if (tag == u"FONT") {
        const QString face = node.attribute(u"FACE");
        if (!face.isEmpty())
            canvas.font.setFamily(face);
        const QString size = node.attribute(u"SIZE").trimmed();
        bool ok = false;
        // A leading sign makes the size relative, so "+2" on 10 pt gives 12 and "-20" on 10 pt
        // clamps to 1, while a bare "14" sets 14 pt. An unreadable value leaves the size as it
        // was.
        if (size.startsWith(u'+') || size.startsWith(u'-')) {
            const int change = size.mid(1).toInt(&ok);
            if (ok)
                setPoints(canvas.font.pointSize() + (size.startsWith(u'-') ? -change : change));
        } else if (const int points = size.toInt(&ok); ok) {
            setPoints(points);
        }
        // A missing or unreadable colour leaves the canvas colour unchanged.
        if (const std::optional<QColor> colour = parseHtmlColor(node.attribute(u"COLOR"), m_system))
            canvas.text = *colour;
        if (const std::optional<QColor> colour = parseHtmlColor(node.attribute(u"BGCOLOR"), m_system))
            canvas.background = *colour;
    } else if (tag == u"B" || tag == u"STRONG") {
        canvas.font.setBold(true);
    } else if (tag == u"I") {
        canvas.font.setItalic(true);
    } else if (tag == u"U") {
        canvas.font.setUnderline(true);
    } else if (tag == u"S" || tag == u"STRIKE") {
        canvas.font.setStrikeOut(true);
    } else if (tag == u"SUP") {
        scale(70);
        canvas.place = HtmlCanvas::Place::Top;
    } else if (tag == u"SUB") {
        scale(70);
        canvas.place = HtmlCanvas::Place::Bottom;
    } else if (tag == u"SMALL") {
        scale(75);
    } else if (tag == u"BIG") {
        scale(125);
    }
}

QSize HtmlPainter::extentOf(const SimpleHtmlNode &node, HtmlCanvas &canvas)
{
    // The cache is keyed by node alone: a later call returns the first size whatever canvas it
    // brings, without touching the canvas.
    if (const auto known = m_extents.constFind(&node); known != m_extents.constEnd())
        return known.value();
    // Restores the caller's canvas on return, so this node's styling reaches only its own subtree.
    CanvasRecall recall(canvas);
    applyNodeStyle(node, canvas);
    QSize size;
    // Children with widths 30 and 50 and heights 12 and 16 give 80×16.
    if (node.hasChildren()) {
        qint64 width = 0;
        int height = 0;
        for (int i = 0; i < node.childCount(); ++i) {
            const QSize child = extentOf(*node.child(i), canvas);
            width += child.width();
            height = std::max(height, child.height());
        }
        size = QSize(clampedExtent(width), height);
    } else if (node.tagName() == u"IMG") {
        int hspace = 0;
        int vspace = 0;
        const QSize box = pictureBox(node, &hspace, &vspace);
        size = QSize(box.width() + 2 * hspace, box.height() + 2 * vspace);
    } else if (!node.text().isEmpty()) {
        qint64 width = 0;
        for (const Chunk &chunk : chunksOf(node, canvas.font))
            width += chunk.width;
        // The height of a text node is the line height of its styled font on the measuring
        // surface.
        size = QSize(clampedExtent(width), QFontMetrics(canvas.font, &m_measure).height());
    } else {
        size = QSize(0, 0);
    }
    m_extents.insert(&node, size);
    return size;
}

// Cached by node; the font only matters on the first call for that node.
const QList<HtmlPainter::Chunk> &HtmlPainter::chunksOf(const SimpleHtmlNode &node, const QFont &font)
{
    if (const auto known = m_chunks.constFind(&node); known != m_chunks.constEnd())
        return known.value();
    const QString &text = node.text();
    const QFontMetrics metrics(font, &m_measure);
    QList<Chunk> chunks;
    qint64 offset = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        // Pieces run to ChunkLength characters, except the last one, which takes what remains.
        qsizetype length = std::min(ChunkLength, text.size() - start);
        if (start + length < text.size()) {
            // Prefer a break after a blank, and never inside a surrogate pair.
            const qsizetype blank = text.lastIndexOf(u' ', start + length - 1);
            // With 500 characters, a piece at 0 and the last blank at 150 (past the halfway point
            // 100), the piece becomes 151 long. With that blank at 80 instead, the piece keeps
            // 200, or 199 when character 200 is a low surrogate, so a pair stays whole.
            if (blank > start + length / 2)
                length = blank + 1 - start;
            else if (text.at(start + length).isLowSurrogate())
                --length;
        }
        const int width = metrics.horizontalAdvance(text.mid(start, length));
        // offset is the running sum of the widths before this piece, measured from the node's own
        // start edge.
        chunks.append({start, length, clampedExtent(offset), width});
        offset += width;
        start += length;
    }
    return *m_chunks.insert(&node, chunks);
}

QImage HtmlPainter::pictureOf(const SimpleHtmlNode &node)
{
    const QString source = node.attribute(u"SRC");
    // Cached by the SRC text, including a null image when loading failed, so a failed source is
    // not tried again.
    if (const auto known = m_pictures.constFind(source); known != m_pictures.constEnd())
        return known.value();
    QImage picture;
    // When an image provider is set, it alone supplies pictures and no file is read.
    if (m_images) {
        picture = m_images(source);
    } else if (const QFileInfo file(source); !source.isEmpty() && file.isFile() && file.size() <= MaxPictureFile) {
        QFile in(source);
        if (in.open(QIODevice::ReadOnly)) {
            const PictureDecoder::Result decoded = PictureDecoder::decode(in.readAll());
            // A failed decode is logged; the picture may then be null, and it is cached like that.
            if (!decoded.ok())
                qWarning().noquote() << u"Resim okunamadı (%1): %2"_s.arg(source, decoded.error);
            picture = decoded.image;
        }
    }
    m_pictures.insert(source, picture);
    return picture;
}

// WIDTH and HEIGHT each replace the picture's own size independently, within 0..4096, and a
// non-number gives 0. For example, WIDTH="200" on an 800×600 picture gives 200×600.
QSize HtmlPainter::pictureBox(const SimpleHtmlNode &node, int *hspace, int *vspace)
{
    const QImage picture = pictureOf(node);
    const int width = node.hasAttribute(u"WIDTH") ? attributeNumber(node.attribute(u"WIDTH"), MaxPictureSide)
                                                  : std::min(picture.width(), MaxPictureSide);
    const int height = node.hasAttribute(u"HEIGHT") ? attributeNumber(node.attribute(u"HEIGHT"), MaxPictureSide)
                                                    : std::min(picture.height(), MaxPictureSide);
    *hspace = attributeNumber(node.attribute(u"HSPACE"), MaxPictureSpace);
    *vspace = attributeNumber(node.attribute(u"VSPACE"), MaxPictureSpace);
    return QSize(width, height);
}

// With a space from 0 to 20 and a height of 12, Top gives 0, Bottom gives 8, and Middle gives 4.
int HtmlPainter::placed(const Space &space, int height, const HtmlCanvas &canvas)
{
    switch (canvas.place) {
    case HtmlCanvas::Place::Top:
        return space.top;
    case HtmlCanvas::Place::Bottom:
        return space.bottom - height;
    case HtmlCanvas::Place::Middle:
        break;
    }
    return space.top + (space.bottom - space.top - height) / 2;
}

void HtmlPainter::drawNode(const SimpleHtmlNode &node, QPainter &painter, Space space, HtmlCanvas &canvas)
{
    CanvasRecall recall(canvas);
    applyNodeStyle(node, canvas);
    // m_pauses is never reset by draw, so there are at most MaxPauses pauses over all draws of
    // this painter. Only nodes the walk reaches, meaning visible ones, can pause.
    if (node.tagName() == u"DUR" && m_pause && m_pauses < MaxPauses) {
        ++m_pauses;
        m_pause(DurPause);
    }
    if (node.hasChildren()) {
        for (int i = 0; i < node.childCount(); ++i) {
            const SimpleHtmlNode &child = *node.child(i);
            // Measured with this node's styled canvas, the same canvas extentOf used when it
            // summed the parent's width.
            const int width = extentOf(child, canvas).width();
            const int from = canvas.rightToLeft ? space.right - width : space.left;
            // Each child lays its content out within its own box.
            if (from < m_visibleTo && from + width > m_visibleFrom)
                drawNode(child, painter, {from, space.top, from + width, space.bottom}, canvas);
            // The space advances even past skipped children, so later children keep the positions
            // they would have had.
            if (canvas.rightToLeft)
                space.right -= width;
            else
                space.left += width;
        }
    } else if (node.tagName() == u"IMG") {
        drawPicture(node, painter, space, canvas);
    } else if (!node.text().isEmpty()) {
        drawText(node, painter, space, canvas);
    }
}

void HtmlPainter::drawText(const SimpleHtmlNode &node, QPainter &painter, const Space &space, const HtmlCanvas &canvas)
{
    const QList<Chunk> &chunks = chunksOf(node, canvas.font);
    const int height = QFontMetrics(canvas.font, &m_measure).height();
    // The line is placed vertically by the canvas place, so SUP text sits at the top of the space
    // and SUB text at its bottom.
    const int top = placed(space, height, canvas);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    if (canvas.rightToLeft) {
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        option.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    painter.setFont(canvas.font);
    painter.setPen(canvas.text);
    for (const Chunk &chunk : chunks) {
        // Right to left the first characters stand at the right end.
        const int left = canvas.rightToLeft ? space.right - chunk.offset - chunk.width : space.left + chunk.offset;
        // Pieces that lie wholly outside the visible columns are neither filled nor drawn.
        if (left >= m_visibleTo || left + chunk.width <= m_visibleFrom)
            continue;
        const QRect box(left, top, chunk.width, height);
        // The background is filled only behind the pieces that are drawn, one piece at a time.
        if (canvas.background.isValid())
            painter.fillRect(box, canvas.background);
        painter.drawText(box, node.text().mid(chunk.start, chunk.length), option);
    }
}

void HtmlPainter::drawPicture(const SimpleHtmlNode &node, QPainter &painter, const Space &space,
                              const HtmlCanvas &canvas)
{
    int hspace = 0;
    int vspace = 0;
    const QSize box = pictureBox(node, &hspace, &vspace);
    const QImage picture = pictureOf(node);
    // Layout has still reserved the box and spacing, so a missing picture leaves a gap of the same
    // size.
    if (picture.isNull() || box.isEmpty())
        return;
    // HSPACE is kept as a margin on the starting side, which is the right side for right-to-left
    // text.
    const int left = canvas.rightToLeft ? space.right - hspace - box.width() : space.left + hspace;
    // VSPACE moves the picture only when it is placed at the top or bottom; a centred picture
    // ignores it.
    int top = placed(space, box.height(), canvas);
    if (canvas.place == HtmlCanvas::Place::Top)
        top += vspace;
    else if (canvas.place == HtmlCanvas::Place::Bottom)
        top -= vspace;
    // The picture is scaled into the box from pictureBox.
    painter.drawImage(QRect(QPoint(left, top), box), picture);
}

void HtmlPainter::collect(const SimpleHtmlNode &node, Space &space, HtmlCanvas &canvas, SimpleLinks &links, int *added)
{
    // Measured with the parent's canvas and placed in the parent's direction, as drawNode does.
    const QSize size = extentOf(node, canvas);
    // The direction is taken before this node's DIR applies, matching how drawNode places a child
    // in its parent's direction.
    const bool rightToLeft = canvas.rightToLeft;
    const int left = rightToLeft ? space.right - size.width() : space.left;
    {
        CanvasRecall recall(canvas);
        applyNodeStyle(node, canvas);
        // A link records its whole box and collect does not descend into it, so links nested
        // inside it are not collected. The visible range plays no part here.
        if (node.tagName() == u"A" && node.hasAttribute(u"HREF")) {
            links.add(node.attribute(u"HREF"),
                      QRect(left, placed(space, size.height(), canvas), size.width(), size.height()));
            ++*added;
        } else {
            Space box{left, space.top, left + size.width(), space.bottom};
            for (int i = 0; i < node.childCount(); ++i)
                collect(*node.child(i), box, canvas, links, added);
        }
    }
    // Advances the parent's remaining space by this node's width, as drawNode does.
    if (rightToLeft)
        space.right -= size.width();
    else
        space.left += size.width();
}
