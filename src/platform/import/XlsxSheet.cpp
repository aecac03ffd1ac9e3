/*
 * Reads the first worksheet of an .xlsx archive held in memory. ZipReader lists and unpacks the
 * members. sharedStrings and cellFormats build lookup tables from the optional shared-strings and
 * styles parts. A stream pass over the sheet XML then turns each c element into text at its
 * referenced column. String cells are resolved by index into the shared table, number cells are
 * formatted with their style's number format, and other types keep their raw text. Any member that
 * is missing or broken returns false with error set.
 */
#include "platform/import/XlsxSheet.h"

#include "platform/import/SheetNumberFormat.h"
#include "platform/import/ZipReader.h"

#include <QHash>

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Largest column and row taken from a cell reference; beyond them a sheet is no order list.
constexpr int maxColumn = 256;
constexpr int maxRow = 1000000;

// Each si item becomes one entry in order, so an s-type cell's value indexes this list. Every t
// inside an item is joined, so rich-text runs "Ad" and "ı" give "Adı".
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"si") {
            inItem = true;
            current.clear();
        } else if (reader.isStartElement() && reader.name() == u"t" && inItem) {
            current += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == u"si") {
            inItem = false;
            strings.append(current);
        }
    }
    return strings;
}

// "C12" → column 2 (from 0); -1 when there are no letters.
int columnOf(QStringView reference)
{
    // Base 26 with A as 1: "AB12" gives 1*26+2 = 28, returned as 27. Digits stop the loop, and
    // lower-case letters count as none. "IW" reaches 257 and gives -1.
    int column = 0;
    qsizetype letters = 0;
    for (QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        ++letters;
        if (column > maxColumn)
            return -1;
    }
    return letters == 0 ? -1 : column - 1;
}

// The number format of each cell style, by the style's index (a cell's "s" attribute).
QStringList cellFormats(const QByteArray &xml)
{
    // Custom formats are looked up as each xf is met, so only numFmt entries read earlier count.
    // The inCellXfs flag keeps xf elements outside cellXfs from shifting the index that a cell's s
    // attribute refers to.
    QHash<int, QString> custom;
    QStringList formats;
    QXmlStreamReader reader(xml);
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"numFmt") {
            custom.insert(reader.attributes().value(u"numFmtId"_s).toInt(),
                          reader.attributes().value(u"formatCode"_s).toString());
        } else if (reader.isStartElement() && reader.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (reader.isEndElement() && reader.name() == u"cellXfs") {
            inCellXfs = false;
        } else if (inCellXfs && reader.isStartElement() && reader.name() == u"xf") {
            const int id = reader.attributes().value(u"numFmtId"_s).toInt();
            formats.append(custom.value(id, SheetNumberFormat::builtin(id)));
        }
    }
    return formats;
}

// A number cell as the sheet shows it.
QString numberText(const QString &value, const QString &format)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value;
    return SheetNumberFormat::apply(format, number);
}

QString firstSheet(const QStringList &names)
{
    // sheet1.xml is preferred; otherwise the first worksheet name in archive order is taken.
    if (names.contains(u"xl/worksheets/sheet1.xml"_s))
        return u"xl/worksheets/sheet1.xml"_s;
    for (const QString &name : names) {
        if (name.startsWith(u"xl/worksheets/"_s) && name.endsWith(u".xml"_s))
            return name;
    }
    return {};
}

} // namespace

bool XlsxSheet::read(const QByteArray &file, QList<QStringList> *rows, QString *error)
{
    ZipReader zip;
    if (!zip.open(file)) {
        *error = zip.error();
        return false;
    }
    const QString sheetName = firstSheet(zip.names());
    if (sheetName.isEmpty()) {
        *error = u"Dosya okunamadı: çalışma sayfası bulunamadı."_s;
        return false;
    }
    QStringList strings;
    // Both parts are optional. Without them, s-type cells come out empty and numbers are formatted
    // with an empty format string.
    if (zip.names().contains(u"xl/sharedStrings.xml"_s)) {
        const std::optional<QByteArray> xml = zip.member(u"xl/sharedStrings.xml"_s);
        if (!xml) {
            *error = zip.error();
            return false;
        }
        strings = sharedStrings(*xml);
    }
    QStringList formats;
    if (zip.names().contains(u"xl/styles.xml"_s)) {
        const std::optional<QByteArray> xml = zip.member(u"xl/styles.xml"_s);
        if (!xml) {
            *error = zip.error();
            return false;
        }
        formats = cellFormats(*xml);
    }
    const std::optional<QByteArray> sheet = zip.member(sheetName);
    if (!sheet) {
        *error = zip.error();
        return false;
    }

    QXmlStreamReader reader(*sheet);
    QStringList row;
    QString type, value, reference, format;
    bool inCell = false;
    rows->clear();
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"row") {
            row.clear();
        } else if (reader.isStartElement() && reader.name() == u"c") {
            inCell = true;
            type = reader.attributes().value(u"t"_s).toString();
            reference = reader.attributes().value(u"r"_s).toString();
            // A missing s reads as 0, the first style. An index past the list gives an empty
            // format.
            format = formats.value(reader.attributes().value(u"s"_s).toInt());
            value.clear();
        } else if (inCell && reader.isStartElement() && (reader.name() == u"v" || reader.name() == u"t")) {
            value += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == u"c") {
            inCell = false;
            QString text = value;
            if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                // An index that is not a number or lies outside the table gives an empty cell
                // instead of failing the read.
                text = ok && index >= 0 && index < strings.size() ? strings.at(index) : QString();
            } else if (type.isEmpty() || type == u"n") {
                text = numberText(value, format);
            }
            // A cell without r goes right after the previous one. A reference without letters, or
            // beyond column IV, drops the cell.
            const int column = reference.isEmpty() ? int(row.size()) : columnOf(reference);
            if (column < 0)
                continue;
            // Skipped columns are filled with empty texts: cells B1 and D1 give ["", "b", "",
            // "d"]. A reference to an earlier column overwrites it.
            while (row.size() < column)
                row.append(QString());
            if (row.size() == column)
                row.append(text.trimmed());
            else
                row[column] = text.trimmed();
        } else if (reader.isEndElement() && reader.name() == u"row") {
            rows->append(row);
            // Reading stops once the row count passes maxRow; the rows read stay and the call
            // succeeds.
            if (rows->size() > maxRow)
                break;
        }
    }
    if (reader.hasError()) {
        // Nothing half-read: the rows before the fault may be missing cells of their own.
        rows->clear();
        *error = u"Dosya okunamadı: çalışma sayfası bozuk (%1)."_s.arg(reader.errorString());
        return false;
    }
    return true;
}
