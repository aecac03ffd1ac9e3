#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

// A TrueType font read from its file, as much as a PDF needs to embed it: glyphs by character,
// advance widths, the metrics of the font descriptor, and a subset that keeps only the glyphs a
// document uses. Glyph numbers stay those of the font, so a subset needs no character map.
class TrueTypeFont
{
public:
    // Reads and checks the font; nothing (and *error set) when the bytes are not a usable TrueType
    // font with outlines, a Unicode character map and horizontal metrics.
    static std::optional<TrueTypeFont> load(const QByteArray &data, QString *error);
    static std::optional<TrueTypeFont> loadFile(const QString &path, QString *error);

    // The glyph of a character; 0 (the font's missing-glyph box) when the font has none.
    quint16 glyph(char32_t character) const;
    // Advance width of a glyph in font units.
    int advance(quint16 glyph) const;
    int unitsPerEm() const { return m_unitsPerEm; }
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int capHeight() const { return m_capHeight; }
    // xMin, yMin, xMax, yMax in font units.
    const std::array<int, 4> &boundingBox() const { return m_box; }
    // The family name the PDF shows (spaces removed).
    const QString &postScriptName() const { return m_name; }

    // A complete font file holding the outlines of the given glyphs (plus the missing-glyph box and
    // the parts of composite glyphs) and empty outlines for every other glyph.
    QByteArray subset(const QSet<quint16> &glyphs) const;

private:
    TrueTypeFont() = default;
    QByteArray table(const char *tag) const;
    QByteArray glyphData(quint16 glyph) const;

    QByteArray m_data;
    QHash<QByteArray, std::pair<quint32, quint32>> m_tables; // tag → offset, length
    QHash<char32_t, quint16> m_cmap;
    QList<quint16> m_advances;
    QList<quint32> m_loca; // numGlyphs + 1 offsets into glyf
    int m_numGlyphs = 0;
    int m_unitsPerEm = 1000;
    int m_ascent = 0;
    int m_descent = 0;
    int m_capHeight = 0;
    std::array<int, 4> m_box{};
    QString m_name;
};
