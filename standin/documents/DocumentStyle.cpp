/*
 * Supplies the shared pieces of the server's PDFs: fonts loaded once from the first existing path
 * among the system data folders and one fixed folder, money in Turkish number format, and greedy
 * word wrapping measured with a PdfDocument's own font metrics. fonts() is called before a
 * document adds its fonts, and wrap() needs a font index already added to the PdfDocument it is
 * given.
 */
#include "documents/DocumentStyle.h"

#include "documents/PdfDocument.h"
#include "platform/table/NumberFormat.h"

#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Tries the paths in fontPaths() order and loads the first that exists as a regular file; if that
// file fails to load, later paths are not tried and the load error is returned.
std::optional<TrueTypeFont> loadFont(const QString &fileName, QString *error)
{
    for (const QString &path : DocumentStyle::fontPaths(fileName)) {
        if (QFileInfo(path).isFile())
            return TrueTypeFont::loadFile(path, error);
    }
    *error = u"Belge hazırlanamadı: %1 yazı tipi bulunamadı (fonts-dejavu-core paketi kurulu olmalı)."_s.arg(fileName);
    return std::nullopt;
}

} // namespace

QStringList DocumentStyle::fontPaths(const QString &fileName)
{
    QStringList paths =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, u"fonts/truetype/dejavu/"_s + fileName);
    paths.append(u"/usr/share/fonts/truetype/dejavu/"_s + fileName);
    return paths;
}

const DocumentStyle::Fonts &DocumentStyle::fonts()
{
    static Fonts loaded;
    static std::once_flag once;
    // call_once runs the loading a single time even when several threads ask at once; bold is
    // tried only after regular loaded, so error holds the first failure.
    std::call_once(once, [] {
        loaded.regular = loadFont(u"DejaVuSans.ttf"_s, &loaded.error);
        if (loaded.regular)
            loaded.bold = loadFont(u"DejaVuSans-Bold.ttf"_s, &loaded.error);
    });
    return loaded;
}

QString DocumentStyle::money(double amount)
{
    return NumberFormat(u"#,###,##0.00"_s).format(amount, QLocale(QLocale::Turkish, QLocale::Turkey)) + u" TL"_s;
}

QStringList DocumentStyle::wrap(const PdfDocument &pdf, int font, double size, const QString &text, double width)
{
    QStringList lines;
    QString current;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString candidate = current.isEmpty() ? word : current + u' ' + word;
        // A word is always placed on an empty line even when it is too wide, so the loop below can
        // cut it; otherwise a word that overflows closes the current line and starts the next.
        if (pdf.textWidth(font, size, candidate) <= width || current.isEmpty()) {
            current = candidate;
        } else {
            lines.append(current);
            current = word;
        }
        // A single word wider than the line is cut where it must be.
        while (pdf.textWidth(font, size, current) > width && current.size() > 1) {
            // Starts one character short and shrinks until the head fits, but never below one
            // character, so every pass shortens current even when a single character is wider than
            // the line.
            qsizetype fits = current.size() - 1;
            while (fits > 1 && pdf.textWidth(font, size, current.left(fits)) > width)
                --fits;
            lines.append(current.left(fits));
            current = current.mid(fits);
        }
    }
    // An empty or all-blank text still yields one empty line, so callers always have at least one
    // line to draw.
    if (!current.isEmpty() || lines.isEmpty())
        lines.append(current);
    return lines;
}
