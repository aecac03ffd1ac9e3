// The mini-HTML of the news line: parsing (tree, validity, references) and layout and drawing.
#include "platform/html/HtmlEntities.h"
#include "platform/html/SimpleHtml.h"
#include "platform/widgets/HtmlPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A tree as one line: text nodes quoted, elements by tag with {attributes}, own "text" and
// [children | ...].
QString dump(const SimpleHtmlNode &node)
{
    QString out;
    // A text node has no tag, attributes or children, so its quoted text is the whole entry.
    if (node.isText())
        return u"\""_s + node.text() + u"\""_s;
    // The expected trees show tag names in upper case even for lower-case markup, while attribute
    // names keep their case as written.
    out = node.tagName();
    if (!node.attributes().isEmpty()) {
        QStringList pairs;
        // Attributes print in the order the node holds them, for example
        // FONT{color=#F00,size=+2,face=Arial}.
        for (const auto &[name, value] : node.attributes())
            pairs.append(name + u"="_s + value);
        out += u"{"_s + pairs.join(u","_s) + u"}"_s;
    }
    // An element's own text follows its tag directly, so "<B>x</B>" dumps as B"x" with no
    // children.
    if (!node.text().isEmpty())
        out += u"\""_s + node.text() + u"\""_s;
    // Children recurse and are joined by "|" inside brackets, so nesting shows as brackets within
    // brackets.
    if (node.hasChildren()) {
        QStringList children;
        for (int i = 0; i < node.childCount(); ++i)
            children.append(dump(*node.child(i)));
        out += u"["_s + children.join(u"|"_s) + u"]"_s;
    }
    return out;
}

// Counts element levels along the deepest path; text nodes add nothing. For example, the document
// of "<B>x</B>" has depth 2: the root plus B.
int depthOf(const SimpleHtmlNode &node)
{
    int deepest = 0;
    for (int i = 0; i < node.childCount(); ++i)
        deepest = std::max(deepest, depthOf(*node.child(i)));
    return deepest + (node.isText() ? 0 : 1);
}

// A fixed family at 12 points lets the painter's widths be compared with advance() measured in the
// same font.
QFont baseFont()
{
    QFont font(u"DejaVu Sans"_s);
    font.setPointSize(12);
    return font;
}

// Measures against a 1x1 image so the metrics follow an image device's resolution, the same kind
// of device the tests draw on.
int advance(const QFont &font, const QString &text)
{
    const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontMetrics(font, &device).horizontalAdvance(text);
}

// Columns of the image that hold a pixel other than white.
QList<int> inkedColumns(const QImage &image)
{
    // A column is listed once, at its first non-white pixel, and then the scan moves to the next
    // column.
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

// Parses the markup, fills a white RGB32 image and has HtmlPainter draw over the whole image rect;
// rightToLeft is passed through to draw.
QImage drawn(const QString &markup, const QSize &size, bool rightToLeft = false)
{
    const SimpleHtmlDocument document(markup);
    HtmlPainter painter(document, baseFont(), Qt::black, QPalette());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.draw(p, image.rect(), rightToLeft);
    return image;
}

} // namespace

// Every measurement compares HtmlPainter against advance() in the 12-point base font, so these
// checks depend on that font being available.
class TestMiniHtml : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("tree");

        // An empty text is valid and dumps as a bare HTML root.
        QTest::newRow("empty") << QString() << true << u"HTML"_s;
        // A document of text alone keeps it as the root's own text. Text mixed with elements
        // becomes separate text-node children.
        QTest::newRow("plain text") << u"merhaba dünya"_s << true << u"HTML\"merhaba dünya\""_s;
        QTest::newRow("bold, blanks kept, italic")
            << u"<b>Kalın</b>  düz  <i>eğik</i>"_s << true << u"HTML[B\"Kalın\"|\"  düz  \"|I\"eğik\"]"_s;
        QTest::newRow("nested") << u"<B>a<I>b</I>c</B>"_s << true << u"HTML[B[\"a\"|I\"b\"|\"c\"]]"_s;
        QTest::newRow("blanks inside tags") << u"<B >x</B\t>"_s << true << u"HTML[B\"x\"]"_s;
        // An element that is never closed stays in the tree but loses its text, and the document
        // becomes invalid.
        QTest::newRow("never closed: element empty, text dropped") << u"<B>kalın"_s << false << u"HTML[B]"_s;
        // A mismatched end tag keeps the text read so far in the open element; what follows it ("
        // sonra") is lost.
        QTest::newRow("wrong end tag: text kept in the open element")
            << u"<B>kalın</I> sonra"_s << false << u"HTML[B\"kalın\"]"_s;
        // A stray end tag at document level makes the document invalid but keeps the text before
        // it as root text.
        QTest::newRow("end tag at document level") << u"metin</B>"_s << false << u"HTML\"metin\""_s;
        QTest::newRow("end tag without >") << u"<B>x</B"_s << false << u"HTML[B\"x\"]"_s;
        // A "<" followed by a blank is not a tag: reading stops there and keeps only "3 ".
        QTest::newRow("no tag name") << u"3 < 4"_s << false << u"HTML[\"3 \"]"_s;
        QTest::newRow("comment") << u"a<!-- <B> -->b"_s << true << u"HTML[\"a\"|\"b\"]"_s;
        // The "-->" inside "<!-->" does not close the comment, because closing hyphens must come
        // after the opening ones; so "x" is inside the comment and only "y" remains.
        QTest::newRow("comment ends only on hyphens inside it") << u"<!-->x-->y"_s << true << u"HTML\"y\""_s;
        QTest::newRow("comment without end") << u"a<!-- b"_s << false << u"HTML[\"a\"]"_s;
        // "/>" makes an empty element, so the text after it is a sibling, not a child.
        QTest::newRow("empty element") << u"<IMG SRC=\"a.gif\"/>x"_s << true << u"HTML[IMG{SRC=a.gif}|\"x\"]"_s;
        QTest::newRow("attributes in three quotings") << u"<font color='#F00' size=+2 face=\"Arial\">a</font>"_s << true
                                                      << u"HTML[FONT{color=#F00,size=+2,face=Arial}\"a\"]"_s;
        // An attribute with no value, or with an empty value, is left out, and the document stays
        // valid.
        QTest::newRow("attribute without value is dropped") << u"<A HREF>x</A>"_s << true << u"HTML[A\"x\"]"_s;
        QTest::newRow("empty value is dropped") << u"<A HREF=\"\">x</A>"_s << true << u"HTML[A\"x\"]"_s;
        // A syntax error inside a tag leaves the document invalid with nothing read at all.
        QTest::newRow("> right after =") << u"<A HREF=>x</A>"_s << false << u"HTML"_s;
        QTest::newRow("text ends in a value") << u"<A HREF=\"http://x"_s << false << u"HTML"_s;
        QTest::newRow("text ends in an unquoted value") << u"<A HREF=x"_s << false << u"HTML"_s;
        QTest::newRow("attribute without name") << u"<A =x>y</A>"_s << false << u"HTML"_s;
        QTest::newRow("stray character after /") << u"<BR/ x>"_s << false << u"HTML"_s;
        // In attribute values a known reference is decoded and an unknown one like &foo; is
        // removed; a lone "&" stays. So "a&amp;b&foo;c&" becomes "a&bc&".
        QTest::newRow("references in attributes: known, unknown, lone &")
            << u"<A HREF=\"a&amp;b&foo;c&\">x</A>"_s << true << u"HTML[A{HREF=a&bc&}\"x\"]"_s;
        // Decoding happens once: "&amp;lt;" yields "&lt;", not "<".
        QTest::newRow("a reference is resolved once") << u"&amp;lt;"_s << true << u"HTML\"&lt;\""_s;
        // Unlike in attributes, an unknown reference in text is kept as written.
        QTest::newRow("unknown reference stays in text") << u"a &foo; b"_s << true << u"HTML\"a &foo; b\""_s;
        // Only the decimal &#65; becomes "A". The hexadecimal form, &#0; and &#1114112; (one past
        // U+10FFFF) stay literally.
        QTest::newRow("decimal references")
            << u"&#65;&#0;&#x41;&#1114112;"_s << true << u"HTML\"A&#0;&#x41;&#1114112;\""_s;
        QTest::newRow("ampersand without semicolon") << u"A & B"_s << true << u"HTML\"A & B\""_s;
        // Decoded references after the B element join into one text node holding U+00A0 and
        // U+20AC.
        QTest::newRow("references in text between tags")
            << u"<B>&lt;</B>&nbsp;&euro;"_s << true << u"HTML[B\"<\"|\"\u00A0\u20AC\"]"_s;
        // A text node of a single blank between elements is kept, and Turkish letters pass through
        // unchanged.
        QTest::newRow("Turkish text and tag names in lower case")
            << u"<u>Şimşek</u> <strong>ığüşöç</strong>"_s << true << u"HTML[U\"Şimşek\"|\" \"|STRONG\"ığüşöç\"]"_s;
    }

    // Each row checks both the validity flag and the exact tree that dump() prints.
    void parse()
    {
        QFETCH(QString, markup);
        QFETCH(bool, valid);
        QFETCH(QString, tree);
        const SimpleHtmlDocument document(markup);
        QCOMPARE(document.isValid(), valid);
        QCOMPARE(dump(document), tree);
    }

    // Attribute lookups ignore case. A repeated name keeps the last value, and a missing attribute
    // gives a null QString.
    void attributesMatchWithoutCase()
    {
        const SimpleHtmlDocument document(u"<a Href=\"x\" href=\"y\">z</a>"_s);
        const SimpleHtmlNode &link = *document.child(0);
        QVERIFY(link.hasAttribute(u"HREF"));
        // A second value for the same name replaces the first.
        QCOMPARE(link.attribute(u"hReF"), u"y"_s);
        QCOMPARE(link.attribute(u"TITLE"), QString());
        QCOMPARE(link.index(), 0);
        QCOMPARE(link.parent(), &document);
    }

    void namedReferences_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("character");
        const QList<std::pair<const char *, uint>> all = {
            {"nbsp", 0xA0},    {"copy", 0xA9},     {"reg", 0xAE},      {"trade", 0x2122},  {"sup1", 0xB9},
            {"sup2", 0xB2},    {"sup3", 0xB3},     {"quot", 0x22},     {"amp", 0x26},      {"lt", 0x3C},
            {"gt", 0x3E},      {"ndash", 0x2013},  {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},
            {"ldquo", 0x201C}, {"rdquo", 0x201D},  {"bull", 0x2022},   {"dagger", 0x2020}, {"Dagger", 0x2021},
            {"prime", 0x2032}, {"Prime", 0x2033},  {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"tilde", 0x2DC},
            {"circ", 0x2C6},   {"spades", 0x2660}, {"clubs", 0x2663},  {"hearts", 0x2665}, {"diams", 0x2666},
            {"loz", 0x25CA},   {"larr", 0x2190},   {"rarr", 0x2192},   {"uarr", 0x2191},   {"darr", 0x2193},
            {"harr", 0x2194},  {"not", 0xAC},      {"frac14", 0xBC},   {"frac12", 0xBD},   {"frac34", 0xBE},
            {"plusmn", 0xB1},  {"laquo", 0xAB},    {"raquo", 0xBB},    {"deg", 0xB0},      {"ordf", 0xAA},
            {"ordm", 0xBA},    {"iexcl", 0xA1},    {"iquest", 0xBF},   {"euro", 0x20AC},   {"cent", 0xA2},
            {"pound", 0xA3},   {"yen", 0xA5},      {"curren", 0xA4},   {"sect", 0xA7},     {"para", 0xB6},
            {"macr", 0xAF},    {"middot", 0xB7},   {"micro", 0xB5},    {"times", 0xD7},    {"divide", 0xF7}};
        // The table must list exactly as many names as HtmlEntities knows, so a name added there
        // without a row here fails.
        QCOMPARE(all.size(), HtmlEntities::namedCount());
        for (const auto &[name, character] : all)
            QTest::newRow(name) << QString::fromLatin1(name) << character;
    }

    void namedReferences()
    {
        QFETCH(QString, name);
        QFETCH(uint, character);
        // The expected one-character string is built from the code point through UCS-4.
        const char32_t c = character;
        const QString expected = QString::fromUcs4(&c, 1);
        // The reference is checked both inside document text between "x" and "y" and through
        // HtmlEntities::decode directly.
        const SimpleHtmlDocument inText(QString(u"x&"_s + name + u";y"_s));
        QCOMPARE(inText.text(), u"x"_s + expected + u"y"_s);
        QCOMPARE(HtmlEntities::decode(QString(u"&"_s + name + u";"_s)), expected);
        // Names are case-sensitive: another case is no reference.
        const QString other = name.at(0).isUpper() ? name.toLower() : name.toUpper();
        // A flipped name that is itself known is skipped. For example, "dagger" from "Dagger" maps
        // to another character, so there is nothing to compare.
        if (!HtmlEntities::lookup(other))
            QCOMPARE(SimpleHtmlDocument(QString(u"&"_s + other + u";"_s)).text(), u"&"_s + other + u";"_s);
    }

    void deepNestingKeepsText()
    {
        // 200 nested B elements go far past the depth limit, and " son" follows them all at
        // document level.
        const QString markup = u"<B>"_s.repeated(200) + u"derin"_s + u"</B>"_s.repeated(200) + u" son"_s;
        const SimpleHtmlDocument document(markup);
        // Nesting past MaxDepth is not an error. The tree stops at MaxDepth elements below the
        // root, yet the innermost text is still kept and " son" ends up as the root's last child.
        QVERIFY(document.isValid());
        QCOMPARE(depthOf(document), SimpleHtmlDocument::MaxDepth + 1);
        QVERIFY(dump(document).contains(u"\"derin\""_s));
        QVERIFY(dump(document).endsWith(u"|\" son\"]"_s));
        // Beyond the limit the end tags still have to match.
        QVERIFY(!SimpleHtmlDocument(QString(u"<B>"_s.repeated(100) + u"</I>"_s)).isValid());
    }

    void largeTexts_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("children");
        const int size = 100 * 1024;
        QTest::newRow("100 KB of text") << QString(size, u'x') << true << 0;
        // "<B>a</B> " is 9 characters, and each copy adds a B element and a " " text node. So
        // 102400 / 9 = 11377 copies give 22754 children.
        QTest::newRow("100 KB of small elements") << u"<B>a</B> "_s.repeated(size / 9) << true << 2 * (size / 9);
        // Ampersands without a valid reference stay text; with no tags, all of it is the root's
        // own text, hence 0 children.
        QTest::newRow("100 KB of ampersands") << QString(size, u'&') << true << 0;
        QTest::newRow("100 KB of ampersands before one semicolon") << QString(size, u'&') + u";"_s << true << 0;
        QTest::newRow("100 KB of open tags") << u"<I>"_s.repeated(size / 3) << false << 1;
        // A comment with no end invalidates the document and leaves no child.
        QTest::newRow("100 KB of a comment that never ends") << u"<!--"_s + QString(size, u'-') << false << 0;
    }

    // These inputs must parse, measure and draw without trouble; the draw has no check of its own
    // and passes by returning.
    void largeTexts()
    {
        QFETCH(QString, markup);
        QFETCH(bool, valid);
        QFETCH(int, children);
        const SimpleHtmlDocument document(markup);
        QCOMPARE(document.isValid(), valid);
        QCOMPARE(document.childCount(), children);

        // Measuring and drawing a slice of it stays within bounds.
        HtmlPainter painter(document, baseFont(), Qt::black, QPalette());
        const QSize extent = painter.extent();
        QVERIFY(extent.width() >= 0);
        QImage slice(400, 40, QImage::Format_RGB32);
        slice.fill(Qt::white);
        QPainter p(&slice);
        // The painter is shifted left by 1000 so that the stretch from 1000 to 1400 passed to draw
        // lands on the 400-pixel slice.
        p.translate(-1000, 0);
        // The rect is at least 1 wide, so even an empty document gets a non-empty area.
        painter.draw(p, QRect(0, 0, std::max(extent.width(), 1), 40), false, 1000, 1400);
    }

    void colours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QPalette palette;
        palette.setColor(QPalette::Button, QColor(1, 2, 3));
        palette.setColor(QPalette::Active, QPalette::Text, QColor(4, 5, 6));
        QTest::newRow("#RRGGBB") << u"#FF8000"_s << QColor(255, 128, 0);
        // Each digit of the short form is doubled: f0a becomes ff 00 aa, which is 255, 0, 170.
        QTest::newRow("#rgb doubled") << u"#f0a"_s << QColor(255, 0, 170);
        QTest::newRow("web name") << u"Teal"_s << QColor(0, 128, 128);
        QTest::newRow("any case") << u"fUCHSIA"_s << QColor(255, 0, 255);
        QTest::newRow("MoneyGreen") << u"moneygreen"_s << QColor(192, 220, 192);
        // System colour names are read from the palette that colours() builds: BtnFace from the
        // Button role and WindowText from the active Text role.
        QTest::newRow("system BtnFace") << u"BtnFace"_s << QColor(1, 2, 3);
        QTest::newRow("system WindowText") << u"WindowText"_s << QColor(4, 5, 6);
        // An invalid QColor marks a row where parsing must fail.
        QTest::newRow("five digits") << u"#12345"_s << QColor();
        QTest::newRow("not hexadecimal") << u"#GG0000"_s << QColor();
        QTest::newRow("unknown name") << u"gökkuşağı"_s << QColor();
        QTest::newRow("empty") << QString() << QColor();
    }

    void colours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QPalette palette;
        palette.setColor(QPalette::Button, QColor(1, 2, 3));
        palette.setColor(QPalette::Active, QPalette::Text, QColor(4, 5, 6));
        const std::optional<QColor> parsed = parseHtmlColor(text, palette);
        // The parse must give no value exactly when the row expects an invalid colour; only then
        // is the colour itself compared.
        QCOMPARE(parsed.has_value(), colour.isValid());
        if (parsed)
            QCOMPARE(*parsed, colour);
    }

    void threeRunsSideBySide()
    {
        // Two blanks are kept inside " düz  ", so they count in the width.
        const SimpleHtmlDocument document(u"<B>Kalın</B> düz  <I>eğik</I>"_s);
        HtmlPainter painter(document, baseFont(), Qt::black, QPalette());
        QFont bold = baseFont();
        bold.setBold(true);
        QFont italic = baseFont();
        italic.setItalic(true);
        // The extent is the plain sum of the three runs' advances, each measured in its own font:
        // bold, regular and italic.
        QCOMPARE(painter.extent().width(),
                 advance(bold, u"Kalın"_s) + advance(baseFont(), u" düz  "_s) + advance(italic, u"eğik"_s));
    }

    void fontSizeAndColour()
    {
        // SIZE=+2 raises the 12-point base to 14 points, and an unquoted #F00 is read as red.
        const SimpleHtmlDocument document(u"<FONT SIZE=+2 COLOR=#F00>W</FONT>"_s);
        HtmlPainter painter(document, baseFont(), Qt::black, QPalette());
        QFont larger = baseFont();
        larger.setPointSize(14);
        const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
        // The extent is the width of "W" at 14 points and the line height of that font.
        QCOMPARE(painter.extent(), QSize(advance(larger, u"W"_s), QFontMetrics(larger, &device).height()));
        const QImage image = drawn(u"<FONT SIZE=+2 COLOR=#F00>W</FONT>"_s, QSize(60, 40));
        bool red = false;
        // At least one pixel must be exactly pure red; stops at the first one found.
        for (int y = 0; y < image.height() && !red; ++y) {
            for (int x = 0; x < image.width() && !red; ++x)
                red = image.pixel(x, y) == qRgb(255, 0, 0);
        }
        QVERIFY(red);
    }

    void sizesStayWithinBounds_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<int>("points");
        // An unsigned SIZE is absolute, a signed one is relative to 12: -4 gives 8. Unreadable
        // values keep 12, huge values stop at MaxPointSize, and nothing goes below 1 point.
        QTest::newRow("plain size") << u"<FONT SIZE=30>x</FONT>"_s << 30;
        QTest::newRow("minus") << u"<FONT SIZE=-4>x</FONT>"_s << 8;
        QTest::newRow("unreadable keeps") << u"<FONT SIZE=büyük>x</FONT>"_s << 12;
        QTest::newRow("huge is capped") << u"<FONT SIZE=100000>x</FONT>"_s << HtmlPainter::MaxPointSize;
        QTest::newRow("below one is one") << u"<FONT SIZE=-50>x</FONT>"_s << 1;
        // BIG takes the 12-point base to 15, SMALL to 9 and SUP to 8. Nesting forty BIGs still
        // ends at MaxPointSize.
        QTest::newRow("BIG rounds") << u"<BIG>x</BIG>"_s << 15;
        QTest::newRow("SMALL") << u"<SMALL>x</SMALL>"_s << 9;
        QTest::newRow("SUP") << u"<SUP>x</SUP>"_s << 8;
        QTest::newRow("forty BIGs are capped")
            << u"<BIG>"_s.repeated(40) + u"x"_s + u"</BIG>"_s.repeated(40) << HtmlPainter::MaxPointSize;
    }

    void sizesStayWithinBounds()
    {
        QFETCH(QString, markup);
        QFETCH(int, points);
        const SimpleHtmlDocument document(markup);
        HtmlPainter painter(document, baseFont(), Qt::black, QPalette());
        QFont expected = baseFont();
        expected.setPointSize(points);
        // The point size is checked through the width of "x" it produces.
        QCOMPARE(painter.extent().width(), advance(expected, u"x"_s));
    }

    void pixelFontsBecomePoints()
    {
        // The news line's 24-pixel font: "two points larger" is two points of the surface drawn on.
        QFont pixels(u"DejaVu Sans"_s);
        pixels.setPixelSize(24);
        const SimpleHtmlDocument document(u"<FONT SIZE=+2>x</FONT>"_s);
        HtmlPainter painter(document, pixels, Qt::black, QPalette());
        const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
        QFont expected(u"DejaVu Sans"_s);
        // The pixel size is converted to points at the device's logical DPI. At 96 DPI, 24 pixels
        // become 24 * 72 / 96 = 18 points, and +2 makes 20.
        expected.setPointSize(qRound(24 * 72.0 / device.logicalDpiY()) + 2);
        QCOMPARE(painter.extent().width(), advance(expected, u"x"_s));
    }

    void malformedRendersWhatWasRead()
    {
        QFont bold = baseFont();
        bold.setBold(true);
        const SimpleHtmlDocument unclosed(u"<B>görünmez"_s);
        // The unclosed B lost its text when parsed, so its width is 0 and nothing is inked.
        QCOMPARE(HtmlPainter(unclosed, baseFont(), Qt::black, QPalette()).extent().width(), 0);
        const SimpleHtmlDocument wrongEnd(u"<B>kalın</I>"_s);
        // The mismatched end tag keeps the bold text, so it is measured and drawn.
        QCOMPARE(HtmlPainter(wrongEnd, baseFont(), Qt::black, QPalette()).extent().width(), advance(bold, u"kalın"_s));
        QVERIFY(!inkedColumns(drawn(u"<B>kalın</I>"_s, QSize(200, 30))).isEmpty());
        QVERIFY(inkedColumns(drawn(u"<B>görünmez"_s, QSize(200, 30))).isEmpty());
    }

    void readingDirection_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<bool>("redFirst");
        QTest::newRow("LTR: the first child at the left") << u"LTR"_s << true;
        QTest::newRow("RTL: the first child at the right") << u"RTL"_s << false;
        QTest::newRow("any case") << u"rtl"_s << false;
    }

    void readingDirection()
    {
        QFETCH(QString, dir);
        QFETCH(bool, redFirst);
        // The draw's rightToLeft flag is set the opposite way to redFirst, so LTR rows draw left
        // to right and RTL rows right to left. The SPAN's DIR decides the order of the two
        // children.
        const QImage image =
            drawn(u"<SPAN DIR=%1><FONT COLOR=#F00>MMM</FONT><FONT COLOR=#00F>MMM</FONT></SPAN>"_s.arg(dir),
                  QSize(300, 30), !redFirst);
        int red = -1;
        int blue = -1;
        // Finds the leftmost column holding pure red and the leftmost holding pure blue; red <
        // blue means the red child is on the left.
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (red < 0 && image.pixel(x, y) == qRgb(255, 0, 0))
                    red = x;
                if (blue < 0 && image.pixel(x, y) == qRgb(0, 0, 255))
                    blue = x;
            }
        }
        QVERIFY(red >= 0 && blue >= 0);
        QCOMPARE(red < blue, redFirst);
    }

    void rightToLeftItemKeepsToTheRight()
    {
        // Drawn right to left, short text keeps to the right edge; drawn left to right, it keeps
        // to the left. Two pixels of slack are allowed each way.
        const int width = advance(baseFont(), u"abc"_s);
        QVERIFY(inkedColumns(drawn(u"abc"_s, QSize(300, 30), true)).first() > 300 - width - 2);
        QVERIFY(inkedColumns(drawn(u"abc"_s, QSize(300, 30), false)).last() < width + 2);
    }

    void links()
    {
        const SimpleHtmlDocument document(
            u"a <A HREF=\"http://örnek.test/\">bağlantı</A> b <SUP><A HREF=\"u\">üst</A></SUP> <A>yok</A>"_s);
        HtmlPainter painter(document, baseFont(), Qt::black, QPalette());
        SimpleLinks links;
        const QRect area(10, 0, 1000, 60);
        // The A without HREF is not collected, so only two links are found, in document order.
        QCOMPARE(painter.collectLinks(area, false, links), 2);
        QCOMPARE(links.links(), (QStringList{u"http://örnek.test/"_s, u"u"_s}));
        const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
        const QFontMetrics metrics(baseFont(), &device);
        const QRect first = links.regions().at(0);
        // Regions are in the area's coordinates. The first link starts at the area's left of 10
        // plus the width of "a ", and is as wide as its own text.
        QCOMPARE(first.left(), 10 + advance(baseFont(), u"a "_s));
        QCOMPARE(first.width(), advance(baseFont(), u"bağlantı"_s));
        // The line is centred in the 60-pixel height, so a normal run's top is (60 - line height)
        // / 2.
        QCOMPARE(first.top(), (60 - metrics.height()) / 2);
        // A link inside SUP sits at the top of the line.
        QCOMPARE(links.regions().at(1).top(), 0);
        // indexOfLinkAt gives the index of the region under the point, and -1 outside every
        // region.
        QCOMPARE(links.indexOfLinkAt(first.center()), 0);
        QCOMPARE(links.indexOfLinkAt(QPoint(5, 30)), -1);
    }

    void pictures()
    {
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        int asked = 0;
        const auto provider = [&](const QString &source) {
            ++asked;
            // Only "mavi" gives a picture; any other source gives a null image, which counts as
            // missing.
            return source == u"mavi"_s ? picture : QImage();
        };
        // A picture is an empty element; "<IMG ...>" would open a container.
        const SimpleHtmlDocument document(u"<IMG SRC=\"mavi\" HSPACE=2 VSPACE=3 /><IMG SRC=\"mavi\"/>"
                                          "<IMG SRC=\"yok\" WIDTH=10 HEIGHT=5 /><IMG SRC=\"yok\"/>"_s);
        QVERIFY(document.isValid());
        HtmlPainter painter(document, baseFont(), Qt::black, QPalette());
        painter.setImageProvider(provider);
        // Extent width: the first picture is 30 + 2 * 2 HSPACE = 34, the second 30, the missing
        // one with WIDTH 10 takes 10, and the missing one without size takes 0. Height: 20 + 2 * 3
        // VSPACE = 26.
        QCOMPARE(painter.extent(), QSize(34 + 30 + 10 + 0, 26));
        // Each source is asked for once.
        QCOMPARE(asked, 2);
        QImage image(100, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        painter.draw(p, image.rect(), false);
        p.end();
        // Pixel (17, 15) falls inside the first picture past its 2-pixel HSPACE, and pixel (1, 15)
        // falls in that margin.
        QCOMPARE(image.pixel(2 + 15, 15), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(1, 15), qRgb(255, 255, 255));
        // The missing picture's box stays empty.
        QCOMPARE(image.pixel(34 + 30 + 5, 15), qRgb(255, 255, 255));
    }

    void pausesAreBounded()
    {
        // Twenty DUR elements are drawn in one call.
        const SimpleHtmlDocument document(u"<DUR>a</DUR>"_s.repeated(20));
        HtmlPainter painter(document, baseFont(), Qt::black, QPalette());
        QList<std::chrono::milliseconds> pauses;
        painter.setPause([&](std::chrono::milliseconds pause) { pauses.append(pause); });
        QImage image(800, 30, QImage::Format_RGB32);
        QPainter p(&image);
        painter.draw(p, image.rect(), false);
        // The pause callback runs MaxPauses times and no more, each time with DurPause.
        QCOMPARE(pauses, QList<std::chrono::milliseconds>(HtmlPainter::MaxPauses, HtmlPainter::DurPause));
    }
};

// QTEST_MAIN creates a QApplication, which the fonts and painting here need.
QTEST_MAIN(TestMiniHtml)
#include "tst_minihtml.moc"
