/*
 * Encodes rows into BIFF8 cell records as they arrive, collects them in m_buffer and appends them
 * to a temporary spool file in batches of about 1 MiB, recording each sheet's byte range in the
 * spool. Text cells are stored once in the shared string table and referred to by index. save()
 * flushes, builds each sheet's leading records (column widths, dimensions) and trailing records
 * from what was counted, and builds the globals part, whose sheet offsets depend on those sizes.
 * It then streams the globals, followed by each sheet's start, spooled cells and end, into a
 * compound file through a QSaveFile. Once m_error is set, setHeader and addRow drop further rows,
 * and save reports that first error.
 */
#include "platform/export/XlsWriter.h"

#include "platform/export/CompoundFile.h"
#include "platform/export/LittleEndian.h"
#include "platform/table/DayNumber.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace LittleEndian;

namespace {

enum Record : quint16 {
    recordBof = 0x0809,
    recordEof = 0x000A,
    recordCodepage = 0x0042,
    recordWindow1 = 0x003D,
    recordDatemode = 0x0022,
    recordFont = 0x0031,
    recordFormat = 0x041E,
    recordXf = 0x00E0,
    recordStyle = 0x0293,
    recordBoundsheet = 0x0085,
    recordColinfo = 0x007D,
    recordDimensions = 0x0200,
    recordWindow2 = 0x023E,
    recordRow = 0x0208,
    recordNumber = 0x0203,
    recordRk = 0x027E,
    recordLabelSst = 0x00FD,
    recordBoolErr = 0x0205,
};

// Cell formats: the 15 style formats come first, as readers expect; then ours.
enum Xf : quint16 {
    xfGeneral = 15,
    xfDate = 16,
    xfDateTime = 17,
    xfHeader = 18,
};

constexpr quint16 formatDate = 164;
constexpr quint16 formatDateTime = 165;
constexpr quint8 errorNum = 0x24;
// The largest workbook stream written, 2^31 − 1 bytes; save() refuses anything larger.
constexpr qint64 maxStreamSize = 0x7FFFFFFF;
// 1 MiB: m_buffer is spooled once it reaches this size, and copySpool reads the spool back in
// pieces this large.
constexpr qint64 spoolChunk = 1 << 20;
// Bound on the scaled RK integer: writeNumber only takes values below rkLimit / 100 (5368709 after
// integer division), so the value times 100 stays below 2^29.
constexpr qint32 rkLimit = 1 << 29;

// Writes a record header (type, then payload length) followed by the payload; the payload must fit
// the 16-bit length.
void record(QByteArray &out, quint16 type, const QByteArray &payload)
{
    put16(out, type);
    put16(out, quint16(payload.size()));
    out.append(payload);
}

// Text with a one-byte length, UTF-16 only where needed (font and sheet names).
void putShortString(QByteArray &out, const QString &text)
{
    // One character at or above 0x100 switches the whole string to two bytes per character. The
    // length byte holds text.size(), so callers must keep texts short; sheet names are cut to 31.
    const bool oneByte = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    put8(out, quint8(text.size()));
    put8(out, oneByte ? 0 : 1);
    for (const QChar c : text) {
        if (oneByte)
            put8(out, quint8(c.unicode()));
        else
            put16(out, c.unicode());
    }
}

// kind selects the part: globals() passes 0x0005 for the workbook globals and sheetStart() passes
// 0x0010 for a worksheet.
QByteArray bof(quint16 kind)
{
    QByteArray payload;
    put16(payload, 0x0600); // BIFF8
    put16(payload, kind);
    put16(payload, 0x0DBB); // build
    put16(payload, 0x07CC); // year
    put32(payload, 0);
    put32(payload, 0x00000006); // lowest version that can read it
    return payload;
}

QByteArray font(bool bold)
{
    QByteArray payload;
    put16(payload, 200); // 10 points in twips
    put16(payload, 0);
    put16(payload, 0x7FFF); // window text colour
    put16(payload, bold ? 700 : 400);
    put16(payload, 0);
    put8(payload, 0);
    put8(payload, 0);
    put8(payload, 0);
    put8(payload, 0);
    putShortString(payload, u"Arial"_s);
    return payload;
}

QByteArray format(quint16 index, const QString &code)
{
    QByteArray payload;
    put16(payload, index);
    put16(payload, quint16(code.size()));
    put8(payload, 0);
    payload.append(code.toLatin1());
    return payload;
}

// style selects the protection word for a style record or for a cell record whose parent is style
// 0. Apart from font, format and usedAttributes, every XF written here is the same.
QByteArray xf(quint16 fontIndex, quint16 formatIndex, bool style, quint8 usedAttributes)
{
    QByteArray payload;
    put16(payload, fontIndex);
    put16(payload, formatIndex);
    put16(payload, style ? 0xFFF5 : 0x0001); // style: locked, no parent; cell: locked, parent style 0
    put8(payload, 0x20);                     // bottom aligned
    put8(payload, 0);
    put8(payload, 0);
    put8(payload, usedAttributes);
    put32(payload, 0); // borders
    put32(payload, 0);
    put16(payload, 0x20C0); // default pattern colours
    return payload;
}

// For example, "'Q1: Sales'" becomes "Q1_ Sales": the colon is replaced, the apostrophes at both
// ends are removed, and the result is trimmed and cut to 31 characters.
QString cleanSheetName(QString name)
{
    static const QString forbidden = u"[]:*?/\\"_s;
    for (QChar &c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.trimmed().left(31);
}

QString columnsError(qsizetype columns)
{
    return u"Excel sayfası en fazla %1 sütun alır; %2 sütunluk satır yazılamaz."_s.arg(XlsWriter::maxColumns)
        .arg(columns);
}

} // namespace

XlsWriter::XlsWriter()
{
    // QTemporaryFile replaces the XXXXXX with a unique part; the file itself is only opened on the
    // first flush that has data.
    m_spool.setFileTemplate(QDir::tempPath() + u"/orvane-xls-XXXXXX"_s);
}

void XlsWriter::beginSheet(const QString &name)
{
    // The header is cleared first so that an earlier sheet's header is not repeated on this
    // sheet's continuation sheets.
    m_header.clear();
    startSheet(name);
}

void XlsWriter::setHeader(const QStringList &captions)
{
    if (!m_error.isEmpty())
        return;
    m_header = captions;
    // A header that arrives with no sheet yet, or when the current sheet is full, goes to a fresh
    // unnamed sheet, so it always lands on a sheet with room.
    if (m_sheets.empty() || m_sheets.back().rows >= maxRows)
        startSheet(QString());
    writeRow(QVariantList(captions.begin(), captions.end()), true);
}

void XlsWriter::addRow(const QVariantList &cells)
{
    if (!m_error.isEmpty())
        return;
    if (m_sheets.empty())
        startSheet(QString());
    // At 65,536 rows, the next row opens a continuation sheet named by its position. If a header
    // was set, it is repeated there as row 0 before the data row.
    if (m_sheets.back().rows >= maxRows) {
        startSheet(QString());
        if (!m_header.isEmpty())
            writeRow(QVariantList(m_header.begin(), m_header.end()), true);
    }
    writeRow(cells, false);
}

void XlsWriter::startSheet(const QString &name)
{
    // The spool position of the next byte, counting bytes still held in m_buffer; it closes the
    // previous sheet's range and opens this sheet's range.
    const qint64 position = m_spooled + m_buffer.size();
    if (!m_sheets.empty())
        m_sheets.back().spoolEnd = position;

    // Unnamed sheets are named by position: with two sheets already present, the fallback is
    // Sayfa3.
    const QString fallback = u"Sayfa%1"_s.arg(m_sheets.size() + 1);
    QString base = cleanSheetName(name);
    if (base.isEmpty())
        base = fallback;
    QString unique = base;
    const auto taken = [this](const QString &candidate) {
        return std::any_of(m_sheets.begin(), m_sheets.end(),
                           [&](const Sheet &sheet) { return sheet.name.compare(candidate, Qt::CaseInsensitive) == 0; });
    };
    // Names are compared without regard to case. On a clash, " (2)", " (3)" … is appended and the
    // base is cut so the name stays within 31 characters; for example, a second "Sepet" becomes
    // "Sepet (2)".
    for (int n = 2; taken(unique); ++n) {
        const QString suffix = u" (%1)"_s.arg(n);
        unique = base.left(31 - suffix.size()) + suffix;
    }

    Sheet sheet;
    sheet.name = unique;
    sheet.spoolStart = position;
    sheet.spoolEnd = position;
    m_sheets.push_back(sheet);
}

void XlsWriter::writeRow(const QVariantList &cells, bool header)
{
    // A row wider than 256 cells writes nothing and keeps the error; after that, addRow and
    // setHeader ignore further rows and save() reports the error.
    if (cells.size() > maxColumns) {
        fail(columnsError(cells.size()));
        return;
    }
    Sheet &sheet = m_sheets.back();
    // rows is below maxRows here, because setHeader and addRow open a new sheet first, so the row
    // number fits in 16 bits.
    const auto row = quint16(sheet.rows++);
    sheet.columns = std::max(sheet.columns, int(cells.size()));

    // The ROW record gives the row number, first column 0, last column + 1 (= cells.size()), the
    // default height, flags and the general XF.
    put16(m_buffer, recordRow);
    put16(m_buffer, 16);
    put16(m_buffer, row);
    put16(m_buffer, 0);
    put16(m_buffer, quint16(cells.size()));
    put16(m_buffer, 0x00FF); // default height
    put32(m_buffer, 0);
    put16(m_buffer, 0x0100);
    put16(m_buffer, xfGeneral);

    for (qsizetype column = 0; column < cells.size(); ++column)
        writeCell(row, quint16(column), cells.at(column), header);
    // A failed flush lands in m_error through fail(), which stops later rows.
    if (m_buffer.size() >= spoolChunk)
        flush();
}

void XlsWriter::writeCell(quint16 row, quint16 column, const QVariant &value, bool header)
{
    // A null variant writes no record, so the cell stays empty and no width is noted.
    if (value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::Bool:
        // A BOOLERR record whose second value byte is 0 holds a boolean; a width of 5 fits FALSE.
        put16(m_buffer, recordBoolErr);
        put16(m_buffer, 8);
        put16(m_buffer, row);
        put16(m_buffer, column);
        put16(m_buffer, xfGeneral);
        put8(m_buffer, value.toBool() ? 1 : 0);
        put8(m_buffer, 0);
        noteWidth(column, 5);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        writeNumber(row, column, value.toDouble(), xfGeneral);
        return;
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        const double day = DayNumber::fromDate(date);
        if (!date.isValid())
            return;
        // Day numbers below 1 cannot be shown as dates, so such a date is written as text in
        // day.month.year order.
        if (day < 1)
            writeText(row, column, date.toString(u"dd.MM.yyyy"_s), xfGeneral);
        else
            // Spreadsheets count a 29 February 1900 that never was: before March their serials are one less.
            writeNumber(row, column, day < 61 ? day - 1 : day, xfDate);
        noteWidth(column, 10);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        const double day = DayNumber::fromDateTime(dateTime);
        if (!dateTime.isValid())
            return;
        if (day < 1)
            writeText(row, column, dateTime.toString(u"dd.MM.yyyy hh:mm:ss"_s), xfGeneral);
        else
            writeNumber(row, column, day < 61 ? day - 1 : day, xfDateTime);
        noteWidth(column, 19);
        return;
    }
    default:
        // Everything else, QString included, is written as text; only header rows use the bold
        // header format, and only for these text cells.
        writeText(row, column, value.toString(), header ? xfHeader : xfGeneral);
    }
}

void XlsWriter::writeText(quint16 row, quint16 column, const QString &text, quint16 xf)
{
    // Empty text gets no record, is not added to the string table and is not counted as a use.
    if (text.isEmpty())
        return;
    put16(m_buffer, recordLabelSst);
    put16(m_buffer, 10);
    put16(m_buffer, row);
    put16(m_buffer, column);
    put16(m_buffer, xf);
    put32(m_buffer, m_strings.indexOf(text));
    // Width notes are capped at 60 characters so that one long text cannot make its column huge;
    // sheetStart clamps them again.
    noteWidth(column, int(std::min<qsizetype>(text.size(), 60)));
}

void XlsWriter::writeNumber(quint16 row, quint16 column, double value, quint16 xf)
{
    // Infinity and NaN become a #NUM! cell: a BOOLERR record with the error code, and its second
    // byte set to 1 to mark an error. No width is noted for these cells.
    if (!std::isfinite(value)) {
        put16(m_buffer, recordBoolErr);
        put16(m_buffer, 8);
        put16(m_buffer, row);
        put16(m_buffer, column);
        put16(m_buffer, xf);
        put8(m_buffer, errorNum);
        put8(m_buffer, 1);
        return;
    }
    noteWidth(column, 10);
    // Whole numbers and amounts with two decimals fit the 4-byte RK form when small enough.
    if (std::fabs(value) < rkLimit / 100) {
        // Example: 12.34 gives 1234 cents, and 1234 / 100.0 equals 12.34, so it is stored as 1234
        // × 4 | 3 = 4939. 7.0 gives 700 cents and is whole, so it is stored as 7 × 4 | 2 = 30.
        const auto cents = qint32(std::llround(value * 100));
        // A whole number requires cents / 100 to equal value exactly. So 7.004, which rounds to
        // 700 cents, is not taken as 7; it also fails the hundredths test and goes to a NUMBER
        // record.
        const bool whole = cents % 100 == 0 && double(cents / 100) == value;
        if (whole || double(cents) / 100 == value) {
            put16(m_buffer, recordRk);
            put16(m_buffer, 10);
            put16(m_buffer, row);
            put16(m_buffer, column);
            put16(m_buffer, xf);
            put32(m_buffer, whole ? quint32(cents / 100) * 4 | 2 : quint32(cents) * 4 | 3);
            return;
        }
    }
    // Any other finite value is stored as its full 8-byte double.
    put16(m_buffer, recordNumber);
    put16(m_buffer, 14);
    put16(m_buffer, row);
    put16(m_buffer, column);
    put16(m_buffer, xf);
    putDouble(m_buffer, value);
}

void XlsWriter::noteWidth(int column, int chars)
{
    QList<int> &widths = m_sheets.back().widths;
    // widths grows on demand, with new columns starting at 0, and only the current sheet is
    // affected.
    if (widths.size() <= column)
        widths.resize(column + 1, 0);
    widths[column] = std::max(widths[column], chars);
}

bool XlsWriter::flush()
{
    if (m_buffer.isEmpty())
        return true;
    // The spool is opened lazily on the first flush that has data; a workbook without cells never
    // opens it.
    if (!m_spool.isOpen() && !m_spool.open()) {
        fail(u"Geçici dosya açılamadı: %1"_s.arg(m_spool.errorString()));
        return false;
    }
    if (m_spool.write(m_buffer) != m_buffer.size()) {
        fail(u"Geçici dosya yazılamadı: %1"_s.arg(m_spool.errorString()));
        return false;
    }
    m_spooled += m_buffer.size();
    m_buffer.clear();
    return true;
}

void XlsWriter::fail(const QString &reason)
{
    // save() reports this first reason; later failures do not replace it.
    if (m_error.isEmpty())
        m_error = reason;
}

QByteArray XlsWriter::sheetStart(const Sheet &sheet)
{
    QByteArray out;
    record(out, recordBof, bof(0x0010));
    for (qsizetype column = 0; column < sheet.widths.size(); ++column) {
        QByteArray colinfo;
        put16(colinfo, quint16(column));
        put16(colinfo, quint16(column));
        // Widths are stored in 1/256 of a character, with 2 characters of padding, clamped to
        // 8–62. A column whose widest note is 10 gets 12 × 256 = 3072.
        put16(colinfo, quint16(std::clamp(sheet.widths[column] + 2, 8, 62) * 256));
        put16(colinfo, xfGeneral);
        put16(colinfo, 0);
        put16(colinfo, 0);
        record(out, recordColinfo, colinfo);
    }
    QByteArray dimensions;
    put32(dimensions, 0);
    // The used range runs from row 0 up to rows (one past the last row), and from column 0 up to
    // the widest row's cell count.
    put32(dimensions, quint32(sheet.rows));
    put16(dimensions, 0);
    put16(dimensions, quint16(sheet.columns));
    put16(dimensions, 0);
    record(out, recordDimensions, dimensions);
    return out;
}

QByteArray XlsWriter::sheetEnd(bool first)
{
    QByteArray out;
    QByteArray window;
    // Only the first sheet is marked as selected, in line with WINDOW1's active sheet 0 and single
    // selected tab.
    put16(window, first ? 0x06B6 : 0x00B6); // grid, headers, zeros, outline; the first sheet selected
    put16(window, 0);
    put16(window, 0);
    put16(window, 0x0040);
    put16(window, 0);
    put16(window, 0);
    put16(window, 0);
    put32(window, 0);
    record(out, recordWindow2, window);
    record(out, recordEof, {});
    return out;
}

QByteArray XlsWriter::globals(const std::vector<qint64> &sheetSizes) const
{
    QByteArray out;
    // The records follow this order: BOF, codepage, window, date mode, fonts, formats, XFs, style,
    // sheet list, strings, EOF.
    record(out, recordBof, bof(0x0005));
    QByteArray codepage;
    put16(codepage, 1200); // UTF-16
    record(out, recordCodepage, codepage);

    QByteArray window;
    put16(window, 0);
    put16(window, 0);
    put16(window, 0x4000);
    put16(window, 0x2000);
    put16(window, 0x0038);
    put16(window, 0); // active sheet
    put16(window, 0); // first visible tab
    put16(window, 1); // selected tabs
    put16(window, 0x0258);
    record(out, recordWindow1, window);

    QByteArray datemode;
    put16(datemode, 0); // serials count from 1900
    record(out, recordDatemode, datemode);

    // Font index 4 does not exist in this format, so the bold font, written fifth, is index 5.
    for (int i = 0; i < 4; ++i)
        record(out, recordFont, font(false));
    record(out, recordFont, font(true));
    record(out, recordFormat, format(formatDate, u"dd.mm.yyyy"_s));
    record(out, recordFormat, format(formatDateTime, u"dd.mm.yyyy hh:mm:ss"_s));

    // Order fixes the indices: 15 style records take 0–14, so the next four land on 15, 16, 17 and
    // 18, the values of the Xf enum; a record inserted in between would shift them.
    for (int i = 0; i < 15; ++i)
        record(out, recordXf, xf(0, 0, true, 0xF4));
    record(out, recordXf, xf(0, 0, false, 0));                 // xfGeneral
    record(out, recordXf, xf(0, formatDate, false, 0x04));     // xfDate
    record(out, recordXf, xf(0, formatDateTime, false, 0x04)); // xfDateTime
    record(out, recordXf, xf(5, 0, false, 0x08));              // xfHeader

    QByteArray style;
    put16(style, 0x8000); // built-in style on XF 0
    put8(style, 0);       // "Normal"
    put8(style, 0xFF);
    record(out, recordStyle, style);

    std::vector<qsizetype> offsetFields;
    for (const Sheet &sheet : m_sheets) {
        QByteArray boundsheet;
        put32(boundsheet, 0); // stream offset of the sheet, patched below
        put8(boundsheet, 0);  // visible
        put8(boundsheet, 0);  // worksheet
        putShortString(boundsheet, sheet.name);
        // The offset field sits 4 bytes past the record start, right after the header; its
        // position is kept so it can be patched once all globals are written.
        offsetFields.push_back(out.size() + 4);
        record(out, recordBoundsheet, boundsheet);
    }

    // Because out starts at the beginning of the stream, the positions EXTSST records are stream
    // positions.
    m_strings.write(out);
    record(out, recordEof, {});

    // Sheets follow the globals in order, so sheet i starts at the globals' size plus the sizes of
    // the sheets before it. For example, globals of 2000 bytes and sheets of 500 and 800 bytes
    // give offsets 2000 and 2500.
    qint64 offset = out.size();
    for (std::size_t i = 0; i < offsetFields.size(); ++i) {
        patch32(out, offsetFields[i], quint32(offset));
        offset += sheetSizes[i];
    }
    return out;
}

bool XlsWriter::save(const QString &path, QString *error)
{
    const auto report = [&](const QString &reason) {
        if (error)
            *error = u"\"%1\" kaydedilemedi: %2"_s.arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    // A workbook needs at least one sheet; with no rows at all, it gets an empty Sayfa1.
    if (m_sheets.empty())
        startSheet(QString());
    // Flushing first puts every cell in the spool, so the last sheet's range can end at m_spooled.
    if (m_error.isEmpty())
        flush();
    if (!m_error.isEmpty())
        return report(m_error);
    m_sheets.back().spoolEnd = m_spooled;

    std::vector<QByteArray> starts;
    std::vector<QByteArray> ends;
    std::vector<qint64> sizes;
    // Each sheet's size (start records, spooled range, end records) is known before anything is
    // written. The globals need these sizes for the sheet offsets, and the compound file needs the
    // total up front.
    for (std::size_t i = 0; i < m_sheets.size(); ++i) {
        starts.push_back(sheetStart(m_sheets[i]));
        ends.push_back(sheetEnd(i == 0));
        sizes.push_back(starts.back().size() + (m_sheets[i].spoolEnd - m_sheets[i].spoolStart) + ends.back().size());
    }
    const QByteArray globalsBytes = globals(sizes);
    qint64 streamSize = globalsBytes.size();
    for (const qint64 size : sizes)
        streamSize += size;
    if (streamSize > maxStreamSize)
        return report(u"Excel dosyası 2 GB sınırını aşıyor."_s);

    // The writer must produce exactly streamSize bytes, in the order the sizes were summed: the
    // globals, then each sheet's start, cells and end.
    const auto writeStream = [&](QIODevice &target, QString *reason) {
        if (target.write(globalsBytes) != globalsBytes.size()) {
            *reason = target.errorString();
            return false;
        }
        for (std::size_t i = 0; i < m_sheets.size(); ++i) {
            if (target.write(starts[i]) != starts[i].size() || !copySpool(m_sheets[i], target, reason) ||
                target.write(ends[i]) != ends[i].size()) {
                // copySpool sets its own reason; otherwise the target's error string is used.
                if (reason->isEmpty())
                    *reason = target.errorString();
                return false;
            }
        }
        return true;
    };

    // QSaveFile writes to a temporary file next to path. cancelWriting discards that file on
    // failure, and commit renames it into place, so the target changes only when every step
    // succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return report(file.errorString());
    QString reason;
    if (!CompoundFile::write(file, u"Workbook"_s, quint64(streamSize), writeStream, &reason)) {
        file.cancelWriting();
        return report(reason);
    }
    if (!file.commit())
        return report(file.errorString());
    return true;
}

bool XlsWriter::copySpool(const Sheet &sheet, QIODevice &target, QString *reason)
{
    // A sheet without cells has an empty range and does not touch the spool, which may never have
    // been opened.
    qint64 left = sheet.spoolEnd - sheet.spoolStart;
    if (left == 0)
        return true;
    if (!m_spool.seek(sheet.spoolStart)) {
        *reason = m_spool.errorString();
        return false;
    }
    while (left > 0) {
        const QByteArray chunk = m_spool.read(std::min(left, spoolChunk));
        // An empty read means the spool ended early or the read failed.
        if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
            *reason = chunk.isEmpty() ? m_spool.errorString() : target.errorString();
            return false;
        }
        left -= chunk.size();
    }
    // Seeking back to the end makes a later flush append after the spooled bytes rather than
    // overwrite them.
    return m_spool.seek(m_spooled);
}
