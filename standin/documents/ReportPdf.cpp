#include "documents/ReportPdf.h"

#include "documents/DocumentStyle.h"
#include "documents/PdfDocument.h"

using namespace Qt::StringLiterals;

namespace {

using DocumentStyle::band;
using DocumentStyle::white;
const PdfDocument::Colour header{0.90, 0.90, 0.90};
const PdfDocument::Colour stripe{0.97, 0.97, 0.97};
using DocumentStyle::rule;
using DocumentStyle::dark;

constexpr double left = 40;
constexpr double right = PdfDocument::pageWidth - 40;
constexpr double bottom = PdfDocument::pageHeight - 50;
constexpr double rowHeight = 15;
constexpr double textSize = 8.5;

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
        footer();
    }

private:
    void firstPage()
    {
        m_pdf.box(0, 30, PdfDocument::pageWidth, 56, band);
        m_pdf.text(m_bold, 15, left, 56, m_report.company, PdfDocument::Align::Left, white);
        m_pdf.text(m_regular, 8, right, 74, m_report.created.toString(u"dd.MM.yyyy HH:mm"_s),
                   PdfDocument::Align::Right, white);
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
        m_y = 50;
    }

    void footer()
    {
        m_pdf.text(m_regular, 7.5, right, PdfDocument::pageHeight - 24,
                   u"%1 · Sayfa %2"_s.arg(m_report.title).arg(m_pdf.pageCount()), PdfDocument::Align::Right, dark);
    }

    // Cuts a cell to its column so neighbours never overlap.
    QString fit(const QString &text, int font, double width) const
    {
        if (m_pdf.textWidth(font, textSize, text) <= width)
            return text;
        QString cut = text;
        while (!cut.isEmpty() && m_pdf.textWidth(font, textSize, cut + u'…') > width)
            cut.chop(1);
        return cut + u'…';
    }

    void cells(const QList<ReportPdf::Column> &columns, const QStringList &values, int font)
    {
        double x = left;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const ReportPdf::Column &c = columns.at(i);
            const QString value = fit(values.value(i), font, c.width - 6);
            if (c.number)
                m_pdf.text(font, textSize, x + c.width - 3, m_y + 10.5, value, PdfDocument::Align::Right);
            else
                m_pdf.text(font, textSize, x + 3, m_y + 10.5, value);
            x += c.width;
        }
        m_y += rowHeight;
    }

    void captions(const ReportPdf::Table &table)
    {
        m_pdf.box(left, m_y, right - left, rowHeight, header);
        QStringList names;
        for (const ReportPdf::Column &c : table.columns)
            names.append(c.caption);
        cells(table.columns, names, m_bold);
    }

    void writeTable(const ReportPdf::Table &table)
    {
        if (m_y + 4 * rowHeight > bottom)
            nextPage();
        if (!table.heading.isEmpty()) {
            m_pdf.text(m_bold, 10.5, left, m_y + 12, table.heading);
            m_y += 20;
        }
        captions(table);
        if (table.rows.isEmpty()) {
            m_pdf.text(m_regular, textSize, left + 3, m_y + 10.5, table.empty, PdfDocument::Align::Left, dark);
            m_y += rowHeight;
        }
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            if (m_y + rowHeight > bottom) {
                nextPage();
                captions(table);
            }
            if (r % 2 == 1)
                m_pdf.box(left, m_y, right - left, rowHeight, stripe);
            cells(table.columns, table.rows.at(r), m_regular);
        }
        if (!table.totals.isEmpty()) {
            if (m_y + rowHeight > bottom)
                nextPage();
            m_pdf.line(left, m_y, right, m_y, 0.8, rule);
            cells(table.columns, table.totals, m_bold);
        }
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
    Writer(pdf, regular, bold, report).run();
    return pdf.finish();
}
