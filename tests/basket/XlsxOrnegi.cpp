/*
 * Builds .xlsx bytes in memory for tests. xlsxKitabi writes a worksheet XML and a shared-strings
 * XML from rows of variants, then hands them, with two fixed minimal members, to xlsxArsivi.
 * xlsxArsivi deflates each member and writes its local header and data into one buffer, while
 * building its central directory entry in a second buffer. After the last member, the directory is
 * appended, followed by the end record that gives its size and offset.
 */
#include "XlsxOrnegi.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>
#include <QVariant>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// Compresses in a single Z_FINISH pass into a buffer sized by deflateBound, then trims the buffer
// to total_out.
QByteArray deflated(const QByteArray &data)
{
    z_stream s{};
    // Negative window bits give raw deflate, with no zlib header or trailer, which is the form a
    // zip member with method 8 holds.
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&s, uLong(data.size()))), Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

// Turns a zero-based column index into a spreadsheet column name in bijective base 26. For 26: i
// becomes 27, (27-1)%26 gives 'A', i becomes 1, (1-1)%26 gives another 'A', i becomes 0, and the
// result is "AA".
QString kolon(int i)
{
    QString ad;
    for (++i; i > 0; i = (i - 1) / 26)
        ad.prepend(QChar(u'A' + (i - 1) % 26));
    return ad;
}

} // namespace

QByteArray xlsxArsivi(const QList<QPair<QString, QByteArray>> &uyeler)
{
    QByteArray arsiv, dizin;
    QDataStream a(&arsiv, QIODevice::WriteOnly), d(&dizin, QIODevice::WriteOnly);
    a.setByteOrder(QDataStream::LittleEndian);
    d.setByteOrder(QDataStream::LittleEndian);
    for (const auto &[ad, veri] : uyeler) {
        const QByteArray adBaytlari = ad.toUtf8();
        const QByteArray paket = deflated(veri);
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(veri.constData()), uInt(veri.size())));
        // The offset of this member's local header, which its central directory entry records.
        const quint32 yer = quint32(arsiv.size());
        // Local header: signature, version 20, flags 0, method 8 (deflate), time and date 0, CRC
        // of the uncompressed data, compressed and uncompressed sizes, name length, and no extra
        // field.
        a << quint32(0x04034b50) << quint16(20) << quint16(0) << quint16(8) << quint16(0) << quint16(0) << crc
          << quint32(paket.size()) << quint32(veri.size()) << quint16(adBaytlari.size()) << quint16(0);
        a.writeRawData(adBaytlari.constData(), int(adBaytlari.size()));
        a.writeRawData(paket.constData(), int(paket.size()));
        // Central entry: signature, versions made by and needed, flags, method, time and date,
        // CRC, sizes, name length, zero extra, comment, disk and attribute fields, then the local
        // header offset.
        d << quint32(0x02014b50) << quint16(20) << quint16(20) << quint16(0) << quint16(8) << quint16(0) << quint16(0)
          << crc << quint32(paket.size()) << quint32(veri.size()) << quint16(adBaytlari.size()) << quint16(0)
          << quint16(0) << quint16(0) << quint16(0) << quint32(0) << yer;
        d.writeRawData(adBaytlari.constData(), int(adBaytlari.size()));
    }
    // The directory starts right where the last member's data ends.
    const quint32 dizinYeri = quint32(arsiv.size());
    a.writeRawData(dizin.constData(), int(dizin.size()));
    // End record: disk numbers 0, entry counts for this disk and in total, directory size and
    // offset, and no comment.
    a << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(uyeler.size()) << quint16(uyeler.size())
      << quint32(dizin.size()) << dizinYeri << quint16(0);
    return arsiv;
}

// Rows are numbered from 1. Each text cell adds its own shared-string entry even when the same
// text repeats, and the cell refers to it by index.
QByteArray xlsxKitabi(const QList<QList<QVariant>> &satirlar)
{
    QStringList metinler;
    QString sayfa = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"_s;
    for (int r = 0; r < satirlar.size(); ++r) {
        sayfa += u"<row r=\"%1\">"_s.arg(r + 1);
        for (int c = 0; c < satirlar.at(r).size(); ++c) {
            const QVariant &hucre = satirlar.at(r).at(c);
            if (!hucre.isValid())
                continue; // an empty cell is simply not written
            // c still counts skipped cells, so a value keeps its column letter: a row [text,
            // invalid, 5] writes A1 and C1.
            const QString ref = kolon(c) + QString::number(r + 1);
            if (hucre.typeId() == QMetaType::QString) {
                metinler.append(hucre.toString());
                sayfa += u"<c r=\"%1\" t=\"s\"><v>%2</v></c>"_s.arg(ref).arg(metinler.size() - 1);
            } else {
                sayfa += u"<c r=\"%1\"><v>%2</v></c>"_s.arg(ref, QString::number(hucre.toDouble(), 'g', 17));
            }
        }
        sayfa += u"</row>"_s;
    }
    sayfa += u"</sheetData></worksheet>"_s;
    QString paylasilan = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"_s;
    // The texts are escaped here, where they become XML content.
    for (const QString &m : std::as_const(metinler))
        paylasilan += u"<si><t>%1</t></si>"_s.arg(m.toHtmlEscaped());
    paylasilan += u"</sst>"_s;
    return xlsxArsivi({{u"[Content_Types].xml"_s, "<Types/>"},
                       {u"xl/workbook.xml"_s, "<workbook/>"},
                       {u"xl/sharedStrings.xml"_s, paylasilan.toUtf8()},
                       {u"xl/worksheets/sheet1.xml"_s, sayfa.toUtf8()}});
}
