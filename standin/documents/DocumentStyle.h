#pragma once

#include "documents/PdfDocument.h"
#include "documents/TrueTypeFont.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the server's documents (receipts, reports) share: DejaVu Sans in two weights, money as
// "1.234,56 TL" and text broken into lines that fit.
namespace DocumentStyle {

// The distributor's band with white on it, rules and small print.
inline const PdfColour band{0.71, 0.18, 0.19};
inline const PdfColour white{1, 1, 1};
inline const PdfColour rule{0.6, 0.6, 0.6};
inline const PdfColour dark{0.25, 0.25, 0.25};

struct Fonts
{
    std::optional<TrueTypeFont> regular;
    std::optional<TrueTypeFont> bold;
    QString error;
};

// Where the fonts are looked for, in order: the system's data folders, then Debian's own place.
QStringList fontPaths(const QString &fileName);
// Read once per process; a document only picks the glyphs it uses. Without both weights, error
// says why (in Turkish).
const Fonts &fonts();

QString money(double amount);
// Breaks text into lines no wider than width, at blanks where it can.
QStringList wrap(const PdfDocument &pdf, int font, double size, const QString &text, double width);

} // namespace DocumentStyle
