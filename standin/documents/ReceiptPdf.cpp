#include "documents/ReceiptPdf.h"

#include "documents/PdfDocument.h"
#include "platform/table/NumberFormat.h"

#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

const PdfDocument::Colour band{0.71, 0.18, 0.19};
const PdfDocument::Colour white{1, 1, 1};
const PdfDocument::Colour grey{0.94, 0.94, 0.94};
const PdfDocument::Colour rule{0.6, 0.6, 0.6};
const PdfDocument::Colour dark{0.25, 0.25, 0.25};

constexpr double left = 56;
constexpr double right = PdfDocument::pageWidth - 56;
constexpr double valueColumn = 200;

// The fonts are read once per process; a receipt only picks the glyphs it uses.
std::optional<TrueTypeFont> loadFont(const QString &fileName, QString *error)
{
    for (const QString &path : ReceiptPdf::fontPaths(fileName)) {
        if (QFileInfo(path).isFile())
            return TrueTypeFont::loadFile(path, error);
    }
    *error = u"Makbuz hazırlanamadı: %1 yazı tipi bulunamadı (fonts-dejavu-core paketi kurulu olmalı)."_s.arg(fileName);
    return std::nullopt;
}

struct Fonts
{
    std::optional<TrueTypeFont> regular;
    std::optional<TrueTypeFont> bold;
    QString error;
};

const Fonts &fonts()
{
    static Fonts loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        loaded.regular = loadFont(u"DejaVuSans.ttf"_s, &loaded.error);
        if (loaded.regular)
            loaded.bold = loadFont(u"DejaVuSans-Bold.ttf"_s, &loaded.error);
    });
    return loaded;
}

QString money(double amount)
{
    return NumberFormat(u"#,###,##0.00"_s).format(amount, QLocale(QLocale::Turkish, QLocale::Turkey)) + u" TL"_s;
}

// Breaks text into lines no wider than width, at blanks where it can.
QStringList wrap(const PdfDocument &pdf, int font, double size, const QString &text, double width)
{
    QStringList lines;
    QString current;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString candidate = current.isEmpty() ? word : current + u' ' + word;
        if (pdf.textWidth(font, size, candidate) <= width || current.isEmpty()) {
            current = candidate;
        } else {
            lines.append(current);
            current = word;
        }
        // A single word wider than the line is cut where it must be.
        while (pdf.textWidth(font, size, current) > width && current.size() > 1) {
            qsizetype fits = current.size() - 1;
            while (fits > 1 && pdf.textWidth(font, size, current.left(fits)) > width)
                --fits;
            lines.append(current.left(fits));
            current = current.mid(fits);
        }
    }
    if (!current.isEmpty() || lines.isEmpty())
        lines.append(current);
    return lines;
}

} // namespace

QStringList ReceiptPdf::fontPaths(const QString &fileName)
{
    QStringList paths =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, u"fonts/truetype/dejavu/"_s + fileName);
    paths.append(u"/usr/share/fonts/truetype/dejavu/"_s + fileName);
    return paths;
}

std::optional<QByteArray> ReceiptPdf::write(const CardPayment &payment, const Distributor &distributor, QString *error)
{
    const Fonts &f = fonts();
    if (!f.regular || !f.bold) {
        *error = f.error;
        return std::nullopt;
    }
    PdfDocument pdf;
    const int regular = pdf.addFont(*f.regular);
    const int bold = pdf.addFont(*f.bold);
    pdf.setTitle(u"Kredi Kartı Tahsilat Makbuzu %1"_s.arg(payment.id));
    pdf.setCreated(payment.paidAt);

    pdf.box(0, 36, PdfDocument::pageWidth, 78, band);
    pdf.text(bold, 18, left, 68, distributor.name, PdfDocument::Align::Left, white);
    QStringList address;
    for (const QString &part : {distributor.address, distributor.city, distributor.phone}) {
        if (!part.trimmed().isEmpty())
            address.append(part.trimmed());
    }
    pdf.text(regular, 9, left, 92, address.join(u"  ·  "_s), PdfDocument::Align::Left, white);

    pdf.text(bold, 16, PdfDocument::pageWidth / 2, 156, u"KREDİ KARTI TAHSİLAT MAKBUZU"_s, PdfDocument::Align::Centre);
    pdf.text(regular, 10, PdfDocument::pageWidth / 2, 174, u"Sanal POS ile ödeme"_s, PdfDocument::Align::Centre, dark);
    pdf.line(left, 190, right, 190, 0.6, rule);

    const QList<std::pair<QString, QString>> rows = {
        {u"Makbuz No"_s, QString::number(payment.id)},
        {u"Referans No"_s, payment.reference},
        {u"İşlem Tarihi"_s, payment.paidAt.toString(u"dd.MM.yyyy HH:mm"_s)},
        {u"Cari Kodu"_s, payment.accountCode},
        {u"Cari Adı"_s, payment.accountName},
        {u"Kart Numarası"_s, payment.cardMask},
        {u"Açıklama"_s, u"Cari hesaba kredi kartı ile ödeme"_s},
    };
    double y = 216;
    for (const auto &[label, value] : rows) {
        pdf.text(bold, 11, left, y, label + u':');
        const QStringList lines = wrap(pdf, regular, 11, value, right - valueColumn);
        for (const QString &line : lines) {
            pdf.text(regular, 11, valueColumn, y, line);
            y += 16;
        }
        y += 8;
    }

    y += 6;
    pdf.box(left, y, right - left, 44, grey);
    pdf.text(bold, 12, left + 12, y + 27, u"Tahsil Edilen Tutar"_s);
    pdf.text(bold, 18, right - 12, y + 29, money(payment.amount), PdfDocument::Align::Right);
    y += 76;

    const QString note =
        u"Bu makbuz %1 adına %2 tarihinde kredi kartı ile yapılan ödemeyi gösterir. Elektronik "
        "ortamda üretilmiştir; imza gerektirmez."_s.arg(distributor.name, payment.paidAt.toString(u"dd.MM.yyyy"_s));
    for (const QString &line : wrap(pdf, regular, 9, note, right - left)) {
        pdf.text(regular, 9, left, y, line, PdfDocument::Align::Left, dark);
        y += 13;
    }
    return pdf.finish();
}
