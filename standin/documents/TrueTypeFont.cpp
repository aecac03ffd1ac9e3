/*
 * Parses a TrueType file held in memory and builds a smaller TrueType file that keeps only chosen
 * glyphs. load() reads the table directory and checks the required tables. It then takes metrics
 * from head, hhea, OS/2 and maxp, advances from hmtx, glyph offsets from loca clamped to glyf's
 * length, and one Unicode character map, preferring format 12 to format 4. glyph(), advance() and
 * glyphData() answer from these cached results. subset() follows composite glyphs to their parts,
 * rebuilds glyf and loca with glyph ids unchanged, and writes a new file with a fresh directory
 * and checksums.
 */
#include "documents/TrueTypeFont.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Big-endian reads that answer 0 past the end: every offset in a font file comes from the file
// itself, so none is trusted.
class Bytes
{
public:
    explicit Bytes(QByteArrayView data) : m_data(data) {}

    // at + size is checked against the data's size, so a read that starts inside but runs past the
    // end is refused as well.
    bool has(qsizetype at, qsizetype size) const { return at >= 0 && size >= 0 && at + size <= m_data.size(); }
    quint16 u16(qsizetype at) const { return has(at, 2) ? qFromBigEndian<quint16>(m_data.data() + at) : 0; }
    // The same two bytes read as signed, so 0xFFFF reads as -1.
    qint16 s16(qsizetype at) const { return qint16(u16(at)); }
    quint32 u32(qsizetype at) const { return has(at, 4) ? qFromBigEndian<quint32>(m_data.data() + at) : 0; }
    QByteArrayView view() const { return m_data; }

private:
    QByteArrayView m_data;
};

void putU16(QByteArray &out, qsizetype at, quint16 value)
{
    qToBigEndian<quint16>(value, out.data() + at);
}

void putU32(QByteArray &out, qsizetype at, quint32 value)
{
    qToBigEndian<quint32>(value, out.data() + at);
}

void appendU16(QByteArray &out, quint16 value)
{
    // High byte first, the big-endian order the file format uses.
    out.append(char(value >> 8)).append(char(value & 0xFF));
}

void appendU32(QByteArray &out, quint32 value)
{
    appendU16(out, quint16(value >> 16));
    appendU16(out, quint16(value & 0xFFFF));
}

// Sums the data as big-endian 32-bit words, zero-padding the last word, and lets overflow wrap:
// for the bytes 01 02 03 the single word is 0x01020300.
quint32 checksum(QByteArrayView data)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < data.size(); i += 4) {
        quint32 word = 0;
        for (qsizetype k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < data.size() ? quint8(data[i + k]) : 0);
        sum += word;
    }
    return sum;
}

void padTo4(QByteArray &data)
{
    // Padding keeps every following table or glyph offset a multiple of four.
    while (data.size() % 4 != 0)
        data.append('\0');
}

// Characters of a format 4 subtable (the Unicode BMP map every font has).
void readFormat4(const Bytes &b, qsizetype at, QHash<char32_t, quint16> &map)
{
    // The stored value is twice the segment count. End codes, a two-byte gap, start codes, deltas
    // and range offsets follow as parallel arrays of that many entries.
    const int segments = b.u16(at + 6) / 2;
    const qsizetype ends = at + 14;
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype ranges = deltas + 2 * segments;
    // Only the header and the range-offset array are checked as a whole; later reads into the
    // glyph array fall back to 0 through Bytes.
    if (!b.has(at, 14) || !b.has(ranges, 2 * segments))
        return;
    for (int s = 0; s < segments; ++s) {
        const quint16 end = b.u16(ends + 2 * s);
        const quint16 start = b.u16(starts + 2 * s);
        const quint16 delta = b.u16(deltas + 2 * s);
        const quint16 range = b.u16(ranges + 2 * s);
        if (start > end)
            continue;
        // A 32-bit counter cannot wrap at the top of the range, and 0xFFFF itself is never mapped.
        for (quint32 c = start; c <= end && c != 0xFFFF; ++c) {
            quint16 glyph = 0;
            if (range == 0) {
                // Without a range offset, the glyph is the character plus delta modulo 65536:
                // character 0x41 with delta 0xFFE3 gives glyph 0x24.
                glyph = quint16(c + delta);
            } else {
                // A range offset counts bytes from its own entry in the range array, so it points
                // into the glyph array that follows. A raw 0 there means no glyph; otherwise delta
                // is still added.
                const qsizetype where = ranges + 2 * s + range + 2 * (c - start);
                const quint16 raw = b.u16(where);
                if (raw != 0)
                    glyph = quint16(raw + delta);
            }
            // Glyph 0 results are left out, so glyph() treats them the same as unmapped
            // characters.
            if (glyph != 0)
                map.insert(char32_t(c), glyph);
        }
    }
}

// Characters of a format 12 subtable (the full Unicode map, when the font has one).
void readFormat12(const Bytes &b, qsizetype at, QHash<char32_t, quint16> &map)
{
    // The whole group array must lie within the data, or nothing is read.
    const quint32 groups = b.u32(at + 12);
    if (!b.has(at + 16, qsizetype(groups) * 12))
        return;
    for (quint32 g = 0; g < groups; ++g) {
        const qsizetype entry = at + 16 + qsizetype(g) * 12;
        const quint32 first = b.u32(entry);
        // Characters are capped at 0x10FFFF, and a group stops once its glyph id would pass 16
        // bits: first 0x20 with glyph 0xFFFE maps only 0x20 and 0x21.
        const quint32 last = std::min<quint32>(b.u32(entry + 4), 0x10FFFF);
        const quint32 glyph = b.u32(entry + 8);
        for (quint32 c = first; c <= last && c - first + glyph <= 0xFFFF; ++c)
            map.insert(char32_t(c), quint16(glyph + (c - first)));
    }
}

QString readPostScriptName(const Bytes &b, qsizetype at, qsizetype length)
{
    const quint16 count = b.u16(at + 2);
    // String offsets count from the string storage, whose position the table header gives.
    const qsizetype strings = at + b.u16(at + 4);
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype record = at + 6 + 12 * qsizetype(i);
        // Stops at the first record that lies outside the table or the data.
        if (!b.has(record, 12) || record + 12 > at + length)
            break;
        const quint16 platform = b.u16(record);
        const quint16 nameId = b.u16(record + 6);
        const quint16 size = b.u16(record + 8);
        const qsizetype offset = strings + b.u16(record + 10);
        // Only name id 6 records are taken; the first that is still non-empty after cleaning is
        // returned, and Font is the fallback.
        if (nameId != 6 || !b.has(offset, size))
            continue;
        const QByteArrayView raw = b.view().sliced(offset, size);
        QString name;
        // Platforms 3 and 0 are read as big-endian UTF-16, pair by pair, dropping an odd trailing
        // byte; any other platform is read as Latin-1.
        if (platform == 3 || platform == 0) {
            for (qsizetype k = 0; k + 1 < raw.size(); k += 2)
                name.append(QChar(char16_t((quint8(raw[k]) << 8) | quint8(raw[k + 1]))));
        } else {
            name = QString::fromLatin1(raw);
        }
        name.remove(u' ');
        if (!name.isEmpty())
            return name;
    }
    return u"Font"_s;
}

// The glyphs a composite glyph is built from.
QList<quint16> components(QByteArrayView glyph)
{
    constexpr quint16 argsAreWords = 0x0001, haveScale = 0x0008, moreComponents = 0x0020, haveXYScale = 0x0040,
                      haveTwoByTwo = 0x0080;
    QList<quint16> parts;
    const Bytes b(glyph);
    // A negative contour count marks a composite glyph; simple and empty glyphs have no parts.
    // Component records begin after the 10-byte glyph header.
    if (b.s16(0) >= 0)
        return parts;
    qsizetype at = 10;
    for (;;) {
        if (!b.has(at, 4))
            break;
        const quint16 flags = b.u16(at);
        parts.append(b.u16(at + 2));
        // Each record holds flags, a glyph id, two arguments of one or two bytes each, then an
        // optional scale of 2, 4 or 8 bytes; with word arguments and a single scale a record takes
        // 4 + 4 + 2 = 10 bytes.
        at += 4 + ((flags & argsAreWords) ? 4 : 2);
        if (flags & haveScale)
            at += 2;
        else if (flags & haveXYScale)
            at += 4;
        else if (flags & haveTwoByTwo)
            at += 8;
        if (!(flags & moreComponents))
            break;
    }
    return parts;
}

} // namespace

std::optional<TrueTypeFont> TrueTypeFont::loadFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"Yazı tipi dosyası açılamadı: %1"_s.arg(path);
        return std::nullopt;
    }
    return load(file.readAll(), error);
}

std::optional<TrueTypeFont> TrueTypeFont::load(const QByteArray &data, QString *error)
{
    TrueTypeFont font;
    font.m_data = data;
    const Bytes b(font.m_data);
    const quint32 version = b.u32(0);
    // Only these two version values are accepted; a file too short to hold one reads as 0 and is
    // refused.
    if (version != 0x00010000 && version != 0x74727565) {
        *error = u"TrueType yazı tipi değil."_s;
        return std::nullopt;
    }
    const quint16 tables = b.u16(4);
    for (quint16 i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        const quint32 offset = b.u32(record + 8);
        const quint32 length = b.u32(record + 12);
        // Every table must lie wholly within the file, and one bad directory entry rejects the
        // whole font; a tag listed twice keeps its later entry.
        if (!b.has(record, 16) || !b.has(offset, length)) {
            *error = u"Yazı tipi dosyası bozuk."_s;
            return std::nullopt;
        }
        font.m_tables.insert(b.view().sliced(record, 4).toByteArray(), {offset, length});
    }
    for (const char *needed : {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "cmap"}) {
        if (!font.m_tables.contains(QByteArray(needed))) {
            *error = u"Yazı tipinde '%1' tablosu yok."_s.arg(QLatin1String(needed));
            return std::nullopt;
        }
    }
    const qsizetype head = font.m_tables.value("head").first;
    const qsizetype hhea = font.m_tables.value("hhea").first;
    font.m_unitsPerEm = b.u16(head + 18);
    font.m_box = {b.s16(head + 36), b.s16(head + 38), b.s16(head + 40), b.s16(head + 42)};
    // A value of 1 here means loca holds 32-bit offsets; any other value is read as 16-bit offsets
    // stored halved.
    const bool longOffsets = b.s16(head + 50) == 1;
    font.m_ascent = b.s16(hhea + 4);
    font.m_descent = b.s16(hhea + 6);
    // Cap height falls back to the ascent unless an OS/2 table of version 2 or later, at least 90
    // bytes long, provides one.
    font.m_capHeight = font.m_ascent;
    if (font.m_tables.contains("OS/2")) {
        const auto [os2, length] = font.m_tables.value("OS/2");
        if (length >= 90 && b.u16(os2) >= 2)
            font.m_capHeight = b.s16(os2 + 88);
    }
    font.m_numGlyphs = b.u16(font.m_tables.value("maxp").first + 4);
    // These checks keep unitsPerEm a usable divisor for width scaling and ensure glyph 0 exists.
    if (font.m_unitsPerEm < 16 || font.m_numGlyphs < 1) {
        *error = u"Yazı tipi ölçüleri geçersiz."_s;
        return std::nullopt;
    }

    const auto [hmtx, hmtxLength] = font.m_tables.value("hmtx");
    // Glyphs past the last full metric record reuse its advance: with 3 records and 5 glyphs,
    // glyphs 3 and 4 take glyph 2's advance.
    const int metrics = std::min<int>(b.u16(hhea + 34), int(hmtxLength / 4));
    if (metrics < 1) {
        *error = u"Yazı tipinde genişlik bilgisi yok."_s;
        return std::nullopt;
    }
    for (int g = 0; g < font.m_numGlyphs; ++g)
        font.m_advances.append(b.u16(hmtx + 4 * qsizetype(std::min(g, metrics - 1))));

    const auto [loca, locaLength] = font.m_tables.value("loca");
    const quint32 glyfLength = font.m_tables.value("glyf").second;
    const qsizetype entry = longOffsets ? 4 : 2;
    // loca needs one entry more than there are glyphs, since glyph g spans from entry g to entry
    // g+1.
    if (locaLength < quint32((font.m_numGlyphs + 1) * entry)) {
        *error = u"Yazı tipinin glif dizini eksik."_s;
        return std::nullopt;
    }
    for (int g = 0; g <= font.m_numGlyphs; ++g) {
        const quint32 offset =
            longOffsets ? b.u32(loca + 4 * qsizetype(g)) : quint32(b.u16(loca + 2 * qsizetype(g))) * 2;
        // Offsets past glyf's end are clamped to it, so glyphData() never reads outside glyf.
        font.m_loca.append(std::min(offset, glyfLength));
    }

    const auto [cmap, cmapLength] = font.m_tables.value("cmap");
    const quint16 subtables = b.u16(cmap + 2);
    qsizetype bmp = -1, full = -1;
    for (quint16 i = 0; i < subtables; ++i) {
        const qsizetype record = cmap + 4 + 8 * qsizetype(i);
        const quint16 platform = b.u16(record);
        const quint16 encoding = b.u16(record + 2);
        // Subtable offsets count from the cmap table, and a subtable must start inside it to be
        // considered; for each format the last acceptable one listed wins.
        const qsizetype at = cmap + b.u32(record + 4);
        if (!b.has(at, 4) || at >= qsizetype(cmap + cmapLength))
            continue;
        const quint16 format = b.u16(at);
        if (format == 12 && (platform == 3 || platform == 0))
            full = at;
        else if (format == 4 && ((platform == 3 && encoding == 1) || platform == 0))
            bmp = at;
    }
    // Only one subtable is read: format 12 when found, otherwise format 4.
    if (full >= 0)
        readFormat12(b, full, font.m_cmap);
    else if (bmp >= 0)
        readFormat4(b, bmp, font.m_cmap);
    if (font.m_cmap.isEmpty()) {
        *error = u"Yazı tipinde Unicode karakter tablosu yok."_s;
        return std::nullopt;
    }
    if (font.m_tables.contains("name")) {
        const auto [name, length] = font.m_tables.value("name");
        font.m_name = readPostScriptName(b, name, length);
    } else {
        font.m_name = u"Font"_s;
    }
    return font;
}

quint16 TrueTypeFont::glyph(char32_t character) const
{
    const quint16 g = m_cmap.value(character, 0);
    // Ids at or past the glyph count fall back to glyph 0, so callers can index advances and loca
    // without further checks.
    return g < m_numGlyphs ? g : 0;
}

int TrueTypeFont::advance(quint16 glyph) const
{
    return glyph < m_advances.size() ? m_advances.at(glyph) : 0;
}

QByteArray TrueTypeFont::table(const char *tag) const
{
    const auto it = m_tables.constFind(QByteArray(tag));
    if (it == m_tables.constEnd())
        return {};
    // A missing tag gives an empty array, which subset() uses to leave optional tables out.
    return m_data.mid(it->first, it->second);
}

QByteArray TrueTypeFont::glyphData(quint16 glyph) const
{
    if (glyph >= m_numGlyphs)
        return {};
    const quint32 start = m_loca.at(glyph);
    const quint32 end = m_loca.at(glyph + 1);
    // Equal offsets mark a glyph with no outline, which yields no data.
    if (end <= start)
        return {};
    return m_data.mid(m_tables.value("glyf").first + start, end - start);
}

QByteArray TrueTypeFont::subset(const QSet<quint16> &glyphs) const
{
    // Glyph 0 is always kept, and a work list pulls in each composite glyph's parts until no new
    // glyph appears; out-of-range ids are dropped.
    QSet<quint16> kept{0};
    QList<quint16> pending(glyphs.cbegin(), glyphs.cend());
    while (!pending.isEmpty()) {
        const quint16 g = pending.takeLast();
        if (g >= m_numGlyphs || kept.contains(g))
            continue;
        kept.insert(g);
        pending.append(components(glyphData(g)));
    }
    // Composite parts of the missing-glyph box, should it have any.
    for (quint16 part : components(glyphData(0)))
        kept.insert(part);

    QByteArray glyf;
    QByteArray loca;
    // Every glyph id keeps its slot: glyphs not kept get a zero-length loca entry, so the ids in
    // content streams still match.
    for (int g = 0; g < m_numGlyphs; ++g) {
        appendU32(loca, quint32(glyf.size()));
        if (kept.contains(quint16(g))) {
            glyf.append(glyphData(quint16(g)));
            padTo4(glyf);
        }
    }
    // A closing entry ends the last glyph, giving numGlyphs + 1 offsets.
    appendU32(loca, quint32(glyf.size()));

    QByteArray head = table("head");
    putU32(head, 8, 0);  // checkSumAdjustment, set below
    // The new loca is always written with 32-bit offsets, so head must say so.
    putU16(head, 50, 1); // long offsets in loca

    QList<std::pair<QByteArray, QByteArray>> tables;
    // Tags are listed in ascending byte order. Tables the source lacks are left out, except glyf,
    // which is written even when empty.
    for (const char *tag : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
        QByteArray data;
        if (qstrcmp(tag, "glyf") == 0)
            data = glyf;
        else if (qstrcmp(tag, "loca") == 0)
            data = loca;
        else if (qstrcmp(tag, "head") == 0)
            data = head;
        else
            data = table(tag);
        if (!data.isEmpty() || qstrcmp(tag, "glyf") == 0)
            tables.append({QByteArray(tag), data});
    }

    const quint16 count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    // power is the largest power of two not above the table count and log2 is its exponent: 9
    // tables give 8 and 3, so the three search fields are 128, 3 and 16.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray font;
    appendU32(font, 0x00010000);
    appendU16(font, count);
    appendU16(font, quint16(power * 16));
    appendU16(font, log2);
    appendU16(font, quint16(count * 16 - power * 16));
    // Table data starts after the 12-byte header and 16 bytes per directory entry.
    qsizetype offset = 12 + 16 * count;
    qsizetype headOffset = 0;
    QByteArray body;
    for (const auto &[tag, data] : std::as_const(tables)) {
        font.append(tag);
        // Each checksum covers the table as stored, before the padding added after it.
        appendU32(font, checksum(data));
        appendU32(font, quint32(offset + body.size()));
        appendU32(font, quint32(data.size()));
        if (tag == "head")
            headOffset = offset + body.size();
        body.append(data);
        padTo4(body);
    }
    font.append(body);
    // checkSumAdjustment was zeroed above, so setting it to the constant minus the sum of the
    // whole file makes the file's total sum come out to 0xB1B0AFBA.
    putU32(font, headOffset + 8, 0xB1B0AFBA - checksum(font));
    return font;
}
