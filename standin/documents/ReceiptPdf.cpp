/*
 * Lays out a one-page card-payment receipt from top to bottom, with a running y in points from the
 * page top: a coloured band with the distributor's name and address, a centred title, label and
 * value rows, a grey box with the amount and a wrapped closing note. Fonts come from DocumentStyle
 * and are added regular first, then bold; if either weight is missing, nothing is drawn and the
 * load error is passed back.
 */
#include "documents/ReceiptPdf.h"

#include "documents/DocumentStyle.h"
#include "documents/PdfDocument.h"

using namespace Qt::StringLiterals;

namespace {

using DocumentStyle::band;
using DocumentStyle::white;
const PdfDocument::Colour grey{0.94, 0.94, 0.94};
using DocumentStyle::dark;
using DocumentStyle::rule;

constexpr double left = 56;
constexpr double right = PdfDocument::pageWidth - 56;
// Values start 200 points from the left edge, so they wrap within right - valueColumn, about
// 339.28 points.
constexpr double valueColumn = 200;

using DocumentStyle::money;
using DocumentStyle::wrap;

} // namespace

std::optional<QByteArray> ReceiptPdf::write(const CardPayment &payment, const Distributor &distributor, QString *error)
{
    const DocumentStyle::Fonts &f = DocumentStyle::fonts();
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
    // Blank parts are dropped, so the separator never stands doubled or at either end.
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
        // Each value line moves y down 16 and each row adds 8 more, so a two-line value takes 40
        // points; an empty value still takes one line, because wrap() returns one.
        const QStringList lines = wrap(pdf, regular, 11, value, right - valueColumn);
        for (const QString &line : lines) {
            pdf.text(regular, 11, valueColumn, y, line);
            y += 16;
        }
        y += 8;
    }

    y += 6;
    // The box is 44 points tall. Baselines 27 and 29 below its top put the label and the larger
    // amount on nearly the same line, and y then moves 76 past the box's top, leaving 32 points
    // below it.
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
