#pragma once

#include "documents/TrueTypeFont.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// A colour as three parts from 0 to 1.
struct PdfColour
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

// An A4 PDF, one page after another, drawn with text, lines and filled boxes, in fonts embedded as subsets, so any
// letter of the fonts (Turkish ones included) shows and is found again by a text extractor.
// Coordinates are points from the page's top-left corner.
class PdfDocument
{
public:
    static constexpr double pageWidth = 595.28;
    static constexpr double pageHeight = 841.89;

    enum class Align { Left, Right, Centre };

    using Colour = PdfColour;

    // Fonts are used by their index in the order added.
    int addFont(const TrueTypeFont &font);
    void setTitle(const QString &title) { m_title = title; }
    void setCreated(const QDateTime &when) { m_created = when; }

    // Text on a baseline at y; x is its left edge, right edge or centre.
    void text(int font, double size, double x, double y, const QString &text, Align align = Align::Left,
              const Colour &colour = {});
    double textWidth(int font, double size, const QString &text) const;
    void line(double x1, double y1, double x2, double y2, double width, const Colour &colour);
    void box(double x, double y, double width, double height, const Colour &fill);
    // Ends the page drawn so far; what follows goes on a new page.
    void newPage();
    int pageCount() const { return int(m_donePages.size()) + 1; }

    QByteArray finish() const;

private:
    struct Font
    {
        TrueTypeFont font;
        QSet<quint16> used;
        QHash<quint16, char32_t> characters; // glyph → the character it was drawn for
    };

    QList<Font> m_fonts;
    QList<QByteArray> m_donePages;
    QByteArray m_content;
    QString m_title;
    QDateTime m_created;
};
