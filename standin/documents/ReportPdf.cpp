/*
 * Draws a report over as many pages as it needs, through a Writer that keeps a running y position.
 * firstPage() draws the band, title and about lines. Each table follows with an optional heading,
 * a caption row, striped data rows and an optional totals line, and every page ends with a footer
 * giving the title and page number. Column widths are worked out once per table and reused for
 * captions, rows and totals. A row that would cross the bottom margin moves to a new page, which
 * repeats the captions.
 */
#include "documents/ReportPdf.h"

#include "documents/DocumentStyle.h"
#include "documents/PdfDocument.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using DocumentStyle::band;
using DocumentStyle::white;
const PdfDocument::Colour header{0.90, 0.90, 0.90};
const PdfDocument::Colour stripe{0.97, 0.97, 0.97};
using DocumentStyle::dark;
using DocumentStyle::rule;

constexpr double left = 40;
constexpr double right = PdfDocument::pageWidth - 40;
// Content must end 50 points above the bottom edge; the footer sits below that, 24 points from the
// edge.
constexpr double bottom = PdfDocument::pageHeight - 50;
constexpr double rowHeight = 15;
constexpr double lineHeight = 10.5; // each further line of a cell
constexpr double textSize = 8.5;
constexpr double padding = 3; // between a cell's text and its column's edges

// Keeps references to the document and the report, so both must outlive run().
class Writer
{
public:
    Writer(PdfDocument &pdf, int regular, int bold, const ReportPdf::Report &report)
        : m_pdf(pdf), m_regular(regular), m_bold(bold), m_report(report)
    {
    }

    void run()
    {
        firstPage();
        for (const ReportPdf::Table &table : m_report.tables)
            writeTable(table);
        // This draws the last page's footer; nextPage() draws it for every earlier page.
        footer();
    }

private:
    void firstPage()
    {
        m_pdf.box(0, 30, PdfDocument::pageWidth, 56, band);
        m_pdf.text(m_bold, 15, left, 56, m_report.company, PdfDocument::Align::Left, white);
        m_pdf.text(m_regular, 8, right, 74, m_report.created.toString(u"dd.MM.yyyy HH:mm"_s), PdfDocument::Align::Right,
                   white);
        m_pdf.text(m_bold, 14, left, 116, m_report.title);
        m_y = 138;
        for (const auto &[label, value] : m_report.about) {
            m_pdf.text(m_bold, 9, left, m_y, label + u':');
            m_pdf.text(m_regular, 9, left + 110, m_y, value);
            m_y += 14;
        }
        m_y += 8;
    }

    void nextPage()
    {
        footer();
        m_pdf.newPage();
        // Continuation pages start at 50, without the first page's band.
        m_y = 50;
    }

    void footer()
    {
        // pageCount() includes the page being drawn, so each footer shows its own page's number.
        m_pdf.text(m_regular, 7.5, right, PdfDocument::pageHeight - 24,
                   u"%1 · Sayfa %2"_s.arg(m_report.title).arg(m_pdf.pageCount()), PdfDocument::Align::Right, dark);
    }

    // The columns' widths on the page: a column of numbers is at least as wide as its caption, its
    // totals and its widest value, so nothing of an amount is lost; the columns of text give up
    // what that takes beyond the page, in proportion to their widths, and break their texts into
    // lines instead.
    QList<double> widthsOf(const ReportPdf::Table &table) const
    {
        QList<double> widths;
        double total = 0, text = 0;
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            const ReportPdf::Column &c = table.columns.at(i);
            double width = c.width;
            if (c.number) {
                // Totals are read with value(i), so a short or empty totals list counts as empty
                // strings.
                double widest = std::max(m_pdf.textWidth(m_bold, textSize, c.caption),
                                         m_pdf.textWidth(m_bold, textSize, table.totals.value(i)));
                for (const QStringList &row : table.rows)
                    widest = std::max(widest, m_pdf.textWidth(m_regular, textSize, row.value(i)));
                width = std::max(width, widest + 2 * padding);
            } else {
                text += width;
            }
            widths.append(width);
            total += width;
        }
        // Example: a usable width of 515.28 and columns totalling 600, of which 300 are text, give
        // an excess of 84.72 and a factor of 0.7176, shrinking the text columns to 215.28 in all.
        // When the number columns alone are wider than the page, the text columns drop to zero
        // width.
        const double excess = total - (right - left);
        if (excess > 0 && text > 0) {
            const double kept = std::max(0.0, 1 - excess / text);
            for (qsizetype i = 0; i < widths.size(); ++i) {
                if (!table.columns.at(i).number)
                    widths[i] *= kept;
            }
        }
        return widths;
    }

    // The lines of each cell: a number on one line (its column is wide enough for it), a text
    // broken at blanks into lines that fit its column.
    QList<QStringList> cellLines(const ReportPdf::Table &table, const QList<double> &widths, const QStringList &values,
                                 int font) const
    {
        QList<QStringList> lines;
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            const QString value = values.value(i);
            // Missing values in a short row read as empty strings.
            lines.append(table.columns.at(i).number
                             ? QStringList{value}
                             : DocumentStyle::wrap(m_pdf, font, textSize, value, widths.at(i) - 2 * padding));
        }
        return lines;
    }

    static double heightOf(const QList<QStringList> &lines)
    {
        qsizetype most = 1;
        for (const QStringList &cell : lines)
            most = std::max(most, cell.size());
        // One line gives rowHeight, 15; each further line adds 10.5, so a cell of three lines
        // makes the row 36 points tall.
        return rowHeight + double(most - 1) * lineHeight;
    }

    void cells(const ReportPdf::Table &table, const QList<double> &widths, const QList<QStringList> &lines, int font)
    {
        double x = left;
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            const double width = widths.at(i);
            // The first baseline is 10.5 below the row's top, and numbers are right-aligned one
            // padding inside their column's right edge.
            double y = m_y + 10.5;
            for (const QString &line : lines.at(i)) {
                if (table.columns.at(i).number)
                    m_pdf.text(font, textSize, x + width - padding, y, line, PdfDocument::Align::Right);
                else
                    m_pdf.text(font, textSize, x + padding, y, line);
                y += lineHeight;
            }
            x += width;
        }
        m_y += heightOf(lines);
    }

    void captions(const ReportPdf::Table &table, const QList<double> &widths)
    {
        QStringList names;
        for (const ReportPdf::Column &c : table.columns)
            names.append(c.caption);
        const QList<QStringList> lines = cellLines(table, widths, names, m_bold);
        // The header fill is as tall as the tallest caption cell.
        m_pdf.box(left, m_y, right - left, heightOf(lines), header);
        cells(table, widths, lines, m_bold);
    }

    void writeTable(const ReportPdf::Table &table)
    {
        // A table starts on a new page unless room for four rows remains, so a heading and its
        // captions are not left alone at the bottom.
        if (m_y + 4 * rowHeight > bottom)
            nextPage();
        if (!table.heading.isEmpty()) {
            m_pdf.text(m_bold, 10.5, left, m_y + 12, table.heading);
            m_y += 20;
        }
        const QList<double> widths = widthsOf(table);
        captions(table, widths);
        // An empty table gets one line with its empty text below the captions.
        if (table.rows.isEmpty()) {
            m_pdf.text(m_regular, textSize, left + padding, m_y + 10.5, table.empty, PdfDocument::Align::Left, dark);
            m_y += rowHeight;
        }
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            const QList<QStringList> lines = cellLines(table, widths, table.rows.at(r), m_regular);
            // Fit is checked after wrapping, so a tall row moves whole to the next page, where the
            // captions are drawn again above it.
            if (m_y + heightOf(lines) > bottom) {
                nextPage();
                captions(table, widths);
            }
            // Stripes fall on odd rows counted from 0 within the table, so the pattern carries on
            // across page breaks.
            if (r % 2 == 1)
                m_pdf.box(left, m_y, right - left, heightOf(lines), stripe);
            cells(table, widths, lines, m_regular);
        }
        if (!table.totals.isEmpty()) {
            const QList<QStringList> lines = cellLines(table, widths, table.totals, m_bold);
            // Totals that do not fit go to a new page without repeated captions.
            if (m_y + heightOf(lines) > bottom)
                nextPage();
            m_pdf.line(left, m_y, right, m_y, 0.8, rule);
            cells(table, widths, lines, m_bold);
        }
        // 16 points separate one table from the next.
        m_y += 16;
    }

    PdfDocument &m_pdf;
    int m_regular;
    int m_bold;
    const ReportPdf::Report &m_report;
    double m_y = 0;
};

} // namespace

std::optional<QByteArray> ReportPdf::write(const Report &report, QString *error)
{
    const DocumentStyle::Fonts &f = DocumentStyle::fonts();
    if (!f.regular || !f.bold) {
        *error = f.error;
        return std::nullopt;
    }
    PdfDocument pdf;
    const int regular = pdf.addFont(*f.regular);
    const int bold = pdf.addFont(*f.bold);
    pdf.setTitle(report.title);
    pdf.setCreated(report.created);
    // run() draws everything before finish() assembles the file.
    Writer(pdf, regular, bold, report).run();
    return pdf.finish();
}
