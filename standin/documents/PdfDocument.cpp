/*
 * Builds a PDF in memory. Drawing calls append content operators to the current page's buffer,
 * flipping y so callers measure from the top, and record which glyphs of each font were used and
 * for which characters. finish() then writes, for each font, a subset TrueType file, its
 * descriptor, a CID font with widths, a ToUnicode map and a Type0 font, then a content stream and
 * page object per page, the page tree, catalog and information dictionary. A Writer numbers these
 * objects and builds the cross-reference table. Fonts must be added before text uses their index,
 * and finish() leaves the document unchanged.
 */
#include "documents/PdfDocument.h"

#include <QStringView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Two decimals with trailing zeros and a bare point trimmed: 12.50 gives "12.5", 3.00 gives "3",
// and -0.001 gives "-0.00", then "-0", which becomes "0".
QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 2);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

// The three components are followed by the operator, "rg" for fill or "RG" for stroke as the
// callers pass it.
QByteArray colour(const PdfDocument::Colour &c, const char *op)
{
    return number(c.red) + ' ' + number(c.green) + ' ' + number(c.blue) + ' ' + op + '\n';
}

// Four upper-case hex digits, zero padded: 0x1F gives "001F".
QByteArray hex16(quint16 value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

// A character as UTF-16 code units in hexadecimal, for the text-extraction map.
QByteArray utf16Hex(char32_t character)
{
    // A character beyond the BMP becomes a surrogate pair, so the result has eight digits instead
    // of four.
    const QString text = QString::fromUcs4(&character, 1);
    QByteArray out;
    for (QChar unit : text)
        out += hex16(unit.unicode());
    return out;
}

// A text string of the document information: UTF-16 with its byte order mark.
QByteArray infoText(const QString &text)
{
    QByteArray out = "<FEFF";
    for (QChar unit : text)
        out += hex16(unit.unicode());
    return out + '>';
}

// zlib data for a FlateDecode stream (qCompress puts the length in front of it).
QByteArray deflate(const QByteArray &data)
{
    return qCompress(data, 9).mid(4);
}

// Collects object bodies in order. An object's id is its position plus one, so ids start at 1, and
// reserve() lets objects such as the catalog take low ids before the objects they refer to exist.
class Writer
{
public:
    int reserve()
    {
        m_objects.append(QByteArray());
        return int(m_objects.size());
    }
    // id must come from reserve() or add(), and counts from 1.
    void set(int id, const QByteArray &body) { m_objects[id - 1] = body; }
    int add(const QByteArray &body)
    {
        const int id = reserve();
        set(id, body);
        return id;
    }
    int stream(const QByteArray &dictionary, const QByteArray &data)
    {
        const QByteArray packed = deflate(data);
        // /Length is the size of the deflated bytes, since those are what the stream holds.
        return add("<< " + dictionary + " /Filter /FlateDecode /Length " + QByteArray::number(packed.size()) +
                   " >>\nstream\n" + packed + "\nendstream");
    }

    QByteArray finish(int catalog, int info) const
    {
        QByteArray out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        QList<qsizetype> offsets;
        for (qsizetype i = 0; i < m_objects.size(); ++i) {
            // Each object's byte offset is recorded as it is written, for the cross-reference
            // table.
            offsets.append(out.size());
            out += QByteArray::number(i + 1) + " 0 obj\n" + m_objects.at(i) + "\nendobj\n";
        }
        const qsizetype xref = out.size();
        // The table has one entry more than there are objects: entry 0 is the head of the free
        // list, then one 20-byte in-use entry per object with its offset in ten digits.
        out += "xref\n0 " + QByteArray::number(m_objects.size() + 1) + "\n0000000000 65535 f \n";
        for (qsizetype offset : offsets)
            out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<< /Size " + QByteArray::number(m_objects.size() + 1) + " /Root " +
               QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n" +
               QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

private:
    QList<QByteArray> m_objects;
};

QByteArray ref(int id)
{
    return QByteArray::number(id) + " 0 R";
}

} // namespace

int PdfDocument::addFont(const TrueTypeFont &font)
{
    // Each font starts with an empty used-glyph set and character map; the returned index also
    // names it as /F(index+1) in content streams.
    m_fonts.append(Font{font, {}, {}});
    return int(m_fonts.size()) - 1;
}

double PdfDocument::textWidth(int font, double size, const QString &text) const
{
    const TrueTypeFont &f = m_fonts.at(font).font;
    qint64 units = 0;
    // Sums advances in font units, then scales them to points: with 2048 units per em, a glyph of
    // 1229 units at size 10 measures 1229*10/2048, about 6.0 points. A character with no glyph
    // counts the width of glyph 0.
    for (char32_t c : text.toUcs4())
        units += f.advance(f.glyph(c));
    return double(units) * size / f.unitsPerEm();
}

void PdfDocument::text(int font, double size, double x, double y, const QString &text, Align align,
                       const Colour &colour)
{
    Font &f = m_fonts[font];
    QByteArray glyphs;
    // Each character is written as its two-byte glyph id, to match the Identity-H encoding set in
    // finish(). Glyph 0 is kept in the subset but gets no Unicode entry, and for a glyph shared by
    // several characters the first one drawn is what a text extractor reports.
    for (char32_t c : text.toUcs4()) {
        const quint16 g = f.font.glyph(c);
        f.used.insert(g);
        if (g != 0 && !f.characters.contains(g))
            f.characters.insert(g, c);
        glyphs += hex16(g);
    }
    // x becomes the left edge before output: for Align::Right, x = 500 and a width of 60, the text
    // starts at 440.
    double left = x;
    if (align == Align::Right)
        left = x - textWidth(font, size, text);
    else if (align == Align::Centre)
        left = x - textWidth(font, size, text) / 2;
    // The text matrix puts the baseline at pageHeight - y, because PDF coordinates grow upward
    // from the bottom.
    m_content += "BT\n" + ::colour(colour, "rg") + "/F" + QByteArray::number(font + 1) + ' ' + number(size) +
                 " Tf\n1 0 0 1 " + number(left) + ' ' + number(pageHeight - y) + " Tm\n<" + glyphs + "> Tj\nET\n";
}

void PdfDocument::line(double x1, double y1, double x2, double y2, double width, const Colour &colour)
{
    // Stroke colour and width are set on every call, so one line never depends on the settings of
    // an earlier one.
    m_content += ::colour(colour, "RG") + number(width) + " w\n" + number(x1) + ' ' + number(pageHeight - y1) + " m " +
                 number(x2) + ' ' + number(pageHeight - y2) + " l S\n";
}

void PdfDocument::box(double x, double y, double width, double height, const Colour &fill)
{
    // The rectangle's lower edge is pageHeight - y - height, so y is the box's top: y = 36 and
    // height = 78 give a box from 727.89 up to 805.89.
    m_content += ::colour(fill, "rg") + number(x) + ' ' + number(pageHeight - y - height) + ' ' + number(width) + ' ' +
                 number(height) + " re f\n";
}

void PdfDocument::newPage()
{
    // The current content becomes a finished page; pageCount() counts these plus the page in
    // progress, so a fresh document has one page.
    m_donePages.append(m_content);
    m_content.clear();
}

QByteArray PdfDocument::finish() const
{
    Writer w;
    // Catalog and page tree are reserved first, as objects 1 and 2, and filled in last, once the
    // page ids are known.
    const int catalog = w.reserve();
    const int pages = w.reserve();

    QByteArray fontResources;
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        const Font &f = m_fonts.at(i);
        // PDF font metrics are in thousandths of an em, so font units are scaled: 2048 units per
        // em gives a scale of about 0.488.
        const double scale = 1000.0 / f.font.unitsPerEm();
        // Subset fonts are named with six capitals and a plus sign in front.
        const QByteArray name = "ORVAN" + QByteArray(1, char('A' + i % 26)) + '+' + f.font.postScriptName().toLatin1();
        // Only the glyphs drawn, plus what subset() adds to them, go into the embedded file;
        // /Length1 gives its size before compression.
        const QByteArray file = f.font.subset(f.used);
        const int fontFile = w.stream("/Length1 " + QByteArray::number(file.size()), file);
        const std::array<int, 4> &b = f.font.boundingBox();
        const int descriptor = w.add(
            "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [" + number(b[0] * scale) + ' ' +
            number(b[1] * scale) + ' ' + number(b[2] * scale) + ' ' + number(b[3] * scale) + "] /ItalicAngle 0" +
            " /Ascent " + number(f.font.ascent() * scale) + " /Descent " + number(f.font.descent() * scale) +
            " /CapHeight " + number(f.font.capHeight() * scale) + " /StemV 80 /FontFile2 " + ref(fontFile) + " >>");

        // Widths are listed for each used glyph in ascending id order as "id [width]"; a glyph not
        // listed falls back to /DW 1000.
        QList<quint16> glyphs(f.used.cbegin(), f.used.cend());
        std::sort(glyphs.begin(), glyphs.end());
        QByteArray widths;
        for (quint16 g : std::as_const(glyphs))
            widths += QByteArray::number(g) + " [" + number(f.font.advance(g) * scale) + "] ";
        // CIDToGIDMap /Identity means the two-byte codes written by text() are the glyph ids
        // themselves.
        const int cidFont = w.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                                  " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                  " /FontDescriptor " +
                                  ref(descriptor) + " /CIDToGIDMap /Identity /DW 1000 /W [" + widths + "] >>");

        QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                         "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                         "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                         "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        // Entries go out in blocks of at most 100 per beginbfchar section: 230 mapped glyphs give
        // blocks of 100, 100 and 30.
        QList<quint16> mapped = f.characters.keys();
        std::sort(mapped.begin(), mapped.end());
        for (qsizetype start = 0; start < mapped.size(); start += 100) {
            const qsizetype count = std::min<qsizetype>(100, mapped.size() - start);
            map += QByteArray::number(count) + " beginbfchar\n";
            for (qsizetype k = start; k < start + count; ++k)
                map += '<' + hex16(mapped.at(k)) + "> <" + utf16Hex(f.characters.value(mapped.at(k))) + ">\n";
            map += "endbfchar\n";
        }
        map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        const int toUnicode = w.stream(QByteArray(), map);

        const int type0 =
            w.add("<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
                  ref(cidFont) + "] /ToUnicode " + ref(toUnicode) + " >>");
        fontResources += "/F" + QByteArray::number(i + 1) + ' ' + ref(type0) + ' ';
    }

    // The page in progress is always written as the last page, even when nothing was drawn on it,
    // so every document has at least one page.
    QList<QByteArray> contents = m_donePages;
    contents.append(m_content);
    QByteArray kids;
    for (const QByteArray &pageContent : std::as_const(contents)) {
        const int content = w.stream(QByteArray(), pageContent);
        // Every page shares the same font resources and the same A4 media box.
        const int page = w.add("<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 " + number(pageWidth) + ' ' +
                               number(pageHeight) + "] /Resources << /Font << " + fontResources + ">> >> /Contents " +
                               ref(content) + " >>");
        kids += ref(page) + ' ';
    }
    w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " >>");
    w.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(contents.size()) + " >>");
    QByteArray info = "<< /Producer " + infoText(u"orvane-server"_s);
    if (!m_title.isEmpty())
        info += " /Title " + infoText(m_title);
    if (m_created.isValid()) {
        // The UTC offset in minutes becomes the date's zone: +180 gives +03'00', -90 gives
        // -01'30', and 0 gives Z.
        const int offset = m_created.offsetFromUtc() / 60;
        const QByteArray zone =
            offset == 0 ? QByteArray("Z")
                        : (offset < 0 ? "-" : "+") + QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') +
                              '\'' + QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + '\'';
        info += " /CreationDate (D:" + m_created.toString(u"yyyyMMddHHmmss"_s).toLatin1() + zone + ')';
    }
    const int infoId = w.add(info + " >>");
    return w.finish(catalog, infoId);
}
