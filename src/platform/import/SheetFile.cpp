/*
 * Reads a picked list file into rows: after opening and a size check, the extension chooses
 * XlsSheet, XlsxSheet or DelimitedText, an error empties the rows, and blank rows are dropped.
 */
#include "platform/import/SheetFile.h"

#include "platform/import/DelimitedText.h"
#include "platform/import/XlsSheet.h"
#include "platform/import/XlsxSheet.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

QString decodeText(const QByteArray &bytes)
{
    // UTF-8 first, then Windows-1254 if the system has it, and Latin-1 last, which maps every
    // byte, so text always comes back.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Files saved by older Turkish Windows programs.
    QStringDecoder turkish("windows-1254");
    if (turkish.isValid()) {
        text = turkish.decode(bytes);
        if (!turkish.hasError())
            return text;
    }
    return QString::fromLatin1(bytes);
}

void dropBlankRows(QList<QStringList> *rows)
{
    rows->removeIf([](const QStringList &row) {
        for (const QString &cell : row) {
            if (!cell.isEmpty())
                return false;
        }
        return true;
    });
}

} // namespace

SheetFile SheetFile::read(const QString &path)
{
    SheetFile sheet;
    const QString suffix = QFileInfo(path).suffix().toLower();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        sheet.error = u"Dosya açılamadı: %1"_s.arg(file.errorString());
        return sheet;
    }
    // The size is checked before anything is read, so a file over 32 MiB is never loaded.
    if (file.size() > maxFileSize) {
        sheet.error = u"Dosya çok büyük (en çok %1 MB)."_s.arg(maxFileSize / (1024 * 1024));
        return sheet;
    }
    if (suffix == u"xls") {
        // The .xls reader is given the path rather than the bytes; this handle is closed before
        // it.
        file.close();
        XlsSheet::read(path, &sheet.rows, &sheet.error);
    } else if (suffix == u"xlsx") {
        XlsxSheet::read(file.readAll(), &sheet.rows, &sheet.error);
    } else if (suffix == u"csv" || suffix == u"txt") {
        sheet.rows = DelimitedText::split(decodeText(file.readAll()));
    } else {
        sheet.error = u"Bu dosya türü okunamaz; .csv, .xls veya .xlsx seçiniz."_s;
    }
    // Rows from a failed read are cleared, so an error never comes with rows.
    if (!sheet.ok())
        sheet.rows.clear();
    dropBlankRows(&sheet.rows);
    return sheet;
}
