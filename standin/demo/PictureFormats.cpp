/*
 * Draws fills, gradients and text into RgbImage buffers and writes them out as animated GIF or
 * 24-bit BMP bytes. Text goes from glyphOf through drawRow to fill, and Turkish letters are a base
 * glyph plus a mark row above or below. gif maps each pixel through a precomputed 15-bit table
 * into a palette of 216 cube colours and 40 greys, then LZW-compresses each frame through
 * CodeWriter. One Dictionary serves all frames and is reset for each frame by raising its
 * generation. bmp writes a 54-byte header and then padded rows.
 */
#include "demo/PictureFormats.h"

#include <algorithm>

namespace PictureFormats {

namespace {

// ---- the 5×7 font ----

// Seven rows of five pixels, the leftmost the highest bit.
struct Glyph
{
    char16_t character;
    std::uint8_t rows[7];
};

// glyphOf searches this list in order; a character that is not listed draws nothing but still
// moves the pen on.
constexpr Glyph Glyphs[] = {
    {u'A', {14, 17, 17, 31, 17, 17, 17}}, {u'B', {30, 17, 17, 30, 17, 17, 30}}, {u'C', {14, 17, 16, 16, 16, 17, 14}},
    {u'D', {30, 17, 17, 17, 17, 17, 30}}, {u'E', {31, 16, 16, 30, 16, 16, 31}}, {u'F', {31, 16, 16, 30, 16, 16, 16}},
    {u'G', {14, 17, 16, 23, 17, 17, 15}}, {u'H', {17, 17, 17, 31, 17, 17, 17}}, {u'I', {14, 4, 4, 4, 4, 4, 14}},
    {u'J', {7, 2, 2, 2, 2, 18, 12}},      {u'K', {17, 18, 20, 24, 20, 18, 17}}, {u'L', {16, 16, 16, 16, 16, 16, 31}},
    {u'M', {17, 27, 21, 21, 17, 17, 17}}, {u'N', {17, 17, 25, 21, 19, 17, 17}}, {u'O', {14, 17, 17, 17, 17, 17, 14}},
    {u'P', {30, 17, 17, 30, 16, 16, 16}}, {u'Q', {14, 17, 17, 17, 21, 18, 13}}, {u'R', {30, 17, 17, 30, 20, 18, 17}},
    {u'S', {15, 16, 16, 14, 1, 1, 30}},   {u'T', {31, 4, 4, 4, 4, 4, 4}},       {u'U', {17, 17, 17, 17, 17, 17, 14}},
    {u'V', {17, 17, 17, 17, 17, 10, 4}},  {u'W', {17, 17, 17, 21, 21, 21, 10}}, {u'X', {17, 17, 10, 4, 10, 17, 17}},
    {u'Y', {17, 17, 10, 4, 4, 4, 4}},     {u'Z', {31, 1, 2, 4, 8, 16, 31}},     {u'0', {14, 17, 19, 21, 25, 17, 14}},
    {u'1', {4, 12, 4, 4, 4, 4, 14}},      {u'2', {14, 17, 1, 2, 4, 8, 31}},     {u'3', {31, 2, 4, 2, 1, 17, 14}},
    {u'4', {2, 6, 10, 18, 31, 2, 2}},     {u'5', {31, 16, 30, 1, 1, 17, 14}},   {u'6', {6, 8, 16, 30, 17, 17, 14}},
    {u'7', {31, 1, 2, 4, 8, 8, 8}},       {u'8', {14, 17, 17, 14, 17, 17, 14}}, {u'9', {14, 17, 17, 15, 1, 2, 12}},
    {u'%', {24, 25, 2, 4, 8, 19, 3}},     {u'!', {4, 4, 4, 4, 4, 0, 4}},        {u'.', {0, 0, 0, 0, 0, 12, 12}},
    {u',', {0, 0, 0, 0, 12, 4, 8}},       {u'-', {0, 0, 0, 31, 0, 0, 0}},       {u':', {0, 12, 12, 0, 12, 12, 0}},
    {u'\'', {4, 4, 8, 0, 0, 0, 0}},       {u'+', {0, 4, 4, 31, 4, 4, 0}},       {u'/', {1, 1, 2, 4, 8, 16, 16}},
    {u' ', {0, 0, 0, 0, 0, 0, 0}},
};

// Turkish letters: a base letter with a mark above (row -1) or below (row 7).
struct Marked
{
    char16_t character;
    char16_t base;
    // above and below are one row in the glyph-row layout, and 0 draws no mark.
    std::uint8_t above;
    std::uint8_t below;
};

constexpr Marked MarkedLetters[] = {
    {u'Ç', u'C', 0, 4}, {u'Ş', u'S', 0, 4},  {u'Ğ', u'G', 14, 0},
    {u'İ', u'I', 4, 0}, {u'Ö', u'O', 10, 0}, {u'Ü', u'U', 10, 0},
};

const Glyph *glyphOf(char16_t c)
{
    for (const Glyph &g : Glyphs) {
        if (g.character == c)
            return &g;
    }
    return nullptr;
}

// One font pixel becomes a scale × scale square, which fill clips to the image.
void pixel(RgbImage &image, int x, int y, int scale, Rgb colour)
{
    fill(image, x, y, scale, scale, colour);
}

void drawRow(RgbImage &image, int x, int y, std::uint8_t bits, int scale, Rgb colour)
{
    for (int column = 0; column < 5; ++column) {
        // 16 >> column tests bit 4 for column 0 down to bit 0 for column 4.
        if (bits & (16 >> column))
            pixel(image, x + column * scale, y, scale, colour);
    }
}

// ---- GIF ----

constexpr int CubeSize = 216;

std::uint8_t paletteIndex(int r, int g, int b)
{
    // Greys go to the grey ramp, the rest to the nearest corner of the cube.
    const int high = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int low = r < g ? (r < b ? r : b) : (g < b ? g : b);
    // Channels within 8 of each other count as grey. The mean, scaled to 0–39, picks a grey after
    // the cube: (128,130,126) has mean 128, 128·40/256 = 20, giving index 236.
    if (high - low < 8)
        return std::uint8_t(CubeSize + std::min(39, (r + g + b) / 3 * 40 / 256));
    // step rounds a channel to the nearest of six levels, so 200 becomes 225/51 = 4. The sum r·36
    // + g·6 + b follows the order in which gif writes the cube.
    const auto step = [](int v) { return (v + 25) / 51; };
    return std::uint8_t(step(r) * 36 + step(g) * 6 + step(b));
}

// The palette index of every colour with five bits a channel, worked out once.
const std::vector<std::uint8_t> &paletteTable()
{
    // Built on first use with 32768 entries, one per 15-bit colour.
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(std::size_t(1) << 15);
        for (int c = 0; c < int(t.size()); ++c)
            t[std::size_t(c)] = paletteIndex((c >> 10) << 3 | 4, ((c >> 5) & 31) << 3 | 4, (c & 31) << 3 | 4);
        return t;
    }();
    return table;
}

// Low byte first, the order both GIF and BMP use for integers.
void append16(QByteArray &out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void append32(QByteArray &out, quint32 value)
{
    append16(out, int(value & 0xFFFF));
    append16(out, int(value >> 16));
}

// Variable-length LZW codes, least significant bit first, in sub-blocks of at most 255 bytes.
class CodeWriter
{
public:
    void write(int code, int size)
    {
        // New bits go above those still pending. Fewer than 8 bits remain between calls, so a code
        // of up to 12 bits fits in 32.
        m_bits |= quint32(code) << m_count;
        m_count += size;
        while (m_count >= 8) {
            m_bytes.append(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    QByteArray finish()
    {
        // A partial last byte is flushed with its unused high bits zero.
        if (m_count > 0)
            m_bytes.append(char(m_bits & 0xFF));
        QByteArray blocks;
        // Each block starts with its length byte, so 600 bytes become blocks of 255, 255 and 90,
        // followed by the closing zero.
        for (qsizetype at = 0; at < m_bytes.size(); at += 255) {
            const qsizetype length = std::min<qsizetype>(255, m_bytes.size() - at);
            blocks.append(char(length));
            blocks.append(m_bytes.mid(at, length));
        }
        blocks.append(char(0));
        return blocks;
    }

private:
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_count = 0;
};

// The table of codes for (prefix code, next index): an entry counts only when it carries the
// current generation, so clearing the table is one increment.
struct Dictionary
{
    static constexpr int maxCode = 4095;
    // Indexed by prefix code · 256 + next palette index; an entry holds generation << 12 | code.
    std::vector<std::uint32_t> entries = std::vector<std::uint32_t>(std::size_t(maxCode + 1) * 256, 0);
    // Zero-filled entries carry generation 0, and lzw raises the generation before first use, so
    // they never match.
    std::uint32_t generation = 1;
};

QByteArray lzw(const std::vector<std::uint8_t> &indices, Dictionary &dictionary)
{
    constexpr int minimumSize = 8;
    constexpr int clear = 1 << minimumSize;
    // Codes 0–255 are palette indices, 256 clears and 257 ends, so new strings are numbered from
    // 258.
    constexpr int end = clear + 1;
    CodeWriter writer;
    std::uint32_t *entries = dictionary.entries.data();
    // Raising the generation makes the previous frame's entries stale without rewriting the table.
    ++dictionary.generation;
    int size = minimumSize + 1;
    int last = end;
    writer.write(clear, size);
    const std::uint8_t *pixel = indices.data();
    const std::uint8_t *pixelsEnd = pixel + indices.size();
    int current = indices.empty() ? 0 : *pixel++;
    for (; pixel < pixelsEnd; ++pixel) {
        // If current followed by this pixel already has a code in this generation, the match grows
        // and reading goes on.
        std::uint32_t &known = entries[std::size_t(current) * 256 + *pixel];
        if (known >> 12 == dictionary.generation) {
            current = int(known & 0xFFF);
            continue;
        }
        // Otherwise the longest match is sent and the extended string gets the next code.
        writer.write(current, size);
        known = dictionary.generation << 12 | std::uint32_t(++last);
        // When last reaches 512 the codes widen from 9 to 10 bits.
        if (last >= (1 << size))
            ++size;
        // At 4095 the table is full, so a clear code is sent at the current width and numbering
        // restarts at 258 with 9-bit codes.
        if (last == Dictionary::maxCode) {
            writer.write(clear, size);
            ++dictionary.generation;
            size = minimumSize + 1;
            last = end;
        }
        // Matching starts again from the pixel that did not fit.
        current = *pixel;
    }
    // Flushes the pending match, then ends the frame's data.
    writer.write(current, size);
    writer.write(end, size);
    return writer.finish();
}

} // namespace

void fill(RgbImage &image, int x, int y, int width, int height, Rgb colour)
{
    // Clipped on all sides, so a negative x or y, or a rectangle past the edge, draws only its
    // visible part.
    const int left = std::max(0, x);
    const int right = std::min(image.width, x + width);
    for (int row = std::max(0, y); row < std::min(image.height, y + height); ++row) {
        std::uint8_t *p = &image.pixels[(std::size_t(row) * image.width + left) * 3];
        for (int column = left; column < right; ++column) {
            *p++ = colour.r;
            *p++ = colour.g;
            *p++ = colour.b;
        }
    }
}

void gradient(RgbImage &image, Rgb top, Rgb bottom)
{
    for (int y = 0; y < image.height; ++y) {
        // t is the blend in 255ths. With height 101 and y 50, t is 127, and a channel going from
        // 200 to 100 gets 200 − 49 = 151; a one-row image gets the top colour.
        const int t = image.height > 1 ? y * 255 / (image.height - 1) : 0;
        const auto mix = [t](int a, int b) { return std::uint8_t(a + (b - a) * t / 255); };
        fill(image, 0, y, image.width, 1, {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b)});
    }
}

int textWidth(const QString &line, int scale)
{
    // Six pixels per character, five plus a gap, minus the final gap: "AB" at scale 2 is 22. An
    // empty line gives −scale.
    return int(line.size()) * 6 * scale - scale;
}

int text(RgbImage &image, int x, int y, const QString &line, int scale, Rgb colour)
{
    int at = x;
    for (const QChar c : line) {
        char16_t base = c.unicode();
        std::uint8_t above = 0;
        std::uint8_t below = 0;
        // A marked letter is drawn as its base glyph, plus its mark rows.
        for (const Marked &m : MarkedLetters) {
            if (m.character == c.unicode()) {
                base = m.base;
                above = m.above;
                below = m.below;
            }
        }
        if (const Glyph *g = glyphOf(base)) {
            // Mark rows sit one font row above and below the glyph, so a marked letter spans y −
            // scale to y + 8·scale.
            drawRow(image, at, y - scale, above, scale, colour);
            for (int row = 0; row < 7; ++row)
                drawRow(image, at, y + row * scale, g->rows[row], scale, colour);
            drawRow(image, at, y + 7 * scale, below, scale, colour);
        }
        at += 6 * scale;
    }
    // The advance, 6·scale per character, includes the final gap that textWidth leaves out.
    return at - x;
}

QByteArray gif(const QList<RgbImage> &frames, int delay)
{
    // The screen size comes from the first frame, so frames must hold at least one image.
    const int width = frames.first().width;
    const int height = frames.first().height;
    QByteArray out("GIF89a");
    append16(out, width);
    append16(out, height);
    out.append(char(0xF7)); // a global table of 256 colours
    out.append(char(0));
    out.append(char(0));
    // Cube entry i = r·36 + g·6 + b, with each level multiplied by 51.
    for (int i = 0; i < CubeSize; ++i) {
        out.append(char(i / 36 * 51));
        out.append(char(i / 6 % 6 * 51));
        out.append(char(i % 6 * 51));
    }
    for (int i = 0; i < 40; ++i) {
        // Grey i is i·255/39, so grey 0 is black and grey 39 is white.
        const char grey = char(i * 255 / 39);
        out.append(QByteArray(3, grey));
    }
    // Loop for ever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    Dictionary dictionary;
    for (const RgbImage &frame : frames) {
        // For each frame: a control block carrying the delay, then an image descriptor at 0,0
        // covering the full size with no local palette, then minimum code size 8.
        out.append("\x21\xF9\x04\x00", 4);
        append16(out, delay);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        append16(out, 0);
        append16(out, 0);
        append16(out, width);
        append16(out, height);
        out.append(char(0));
        out.append(char(8));
        std::vector<std::uint8_t> indices(std::size_t(width) * height);
        const std::uint8_t *rgb = frame.pixels.data();
        const std::uint8_t *table = paletteTable().data();
        for (std::uint8_t &index : indices) {
            // The top five bits of each channel form the 15-bit table index.
            index = table[(rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | rgb[2] >> 3];
            rgb += 3;
        }
        out.append(lzw(indices, dictionary));
    }
    out.append(char(0x3B));
    return out;
}

QByteArray bmp(const RgbImage &image)
{
    // Rows are padded to a multiple of 4 bytes, so a width of 5 gives 15 bytes, padded to 16.
    const int rowBytes = (image.width * 3 + 3) / 4 * 4;
    const quint32 dataSize = quint32(rowBytes) * quint32(image.height);
    QByteArray out("BM");
    // The file size is the 54-byte header plus the pixel data.
    append32(out, 54 + dataSize);
    append32(out, 0);
    append32(out, 54);
    append32(out, 40);
    append32(out, quint32(image.width));
    append32(out, quint32(image.height));
    append16(out, 1);
    append16(out, 24);
    append32(out, 0);
    append32(out, dataSize);
    append32(out, 2835);
    append32(out, 2835);
    append32(out, 0);
    append32(out, 0);
    // Rows bottom up, blue green red.
    for (int y = image.height - 1; y >= 0; --y) {
        // The padding bytes stay zero.
        QByteArray row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t *p = &image.pixels[(std::size_t(y) * image.width + x) * 3];
            row[x * 3] = char(p[2]);
            row[x * 3 + 1] = char(p[1]);
            row[x * 3 + 2] = char(p[0]);
        }
        out.append(row);
    }
    return out;
}

} // namespace PictureFormats
