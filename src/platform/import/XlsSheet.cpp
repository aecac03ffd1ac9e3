/*
 * Opens an .xls file with libfreexl, selects worksheet 0 and reads each cell in row order into
 * text. Integers become plain digits, doubles go through SheetNumberFormat::general, and text and
 * date kinds take the library's UTF-8 string, trimmed. Any other kind becomes an empty string.
 * Every failure sets the same broken-file message. A cell that cannot be read returns false at
 * once, and the rows gathered so far stay in rows.
 */
#include "platform/import/XlsSheet.h"

#include "platform/import/SheetNumberFormat.h"

#include <QFile>

#include <freexl.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Closer
{
    // Deleter for the unique_ptr below, so the handle is released on each return path.
    void operator()(const void *handle) const { freexl_close(handle); }
};

} // namespace

bool XlsSheet::read(const QString &path, QList<QStringList> *rows, QString *error)
{
    const QString broken = u"Dosya okunamadı: geçerli bir .xls dosyası değil."_s;
    const void *raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &raw);
    // The handle is closed even when opening failed, as the library asks.
    const std::unique_ptr<const void, Closer> handle(raw);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (opened != FREEXL_OK || freexl_select_active_worksheet(raw, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(raw, &rowCount, &columnCount) != FREEXL_OK) {
        *error = broken;
        return false;
    }
    // Cleared only after the workbook opened and its size is known, so a failed open leaves the
    // caller's rows untouched.
    rows->clear();
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell{};
            if (freexl_get_cell_value(raw, r, c, &cell) != FREEXL_OK) {
                *error = broken;
                return false;
            }
            switch (cell.type) {
            case FREEXL_CELL_INT:
                row.append(QString::number(cell.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                // The library gives no cell formats: a number reads as "General" shows it.
                row.append(SheetNumberFormat::general(cell.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                row.append(QString::fromUtf8(cell.value.text_value).trimmed());
                break;
            default:
                row.append(QString());
            }
        }
        rows->append(row);
    }
    return true;
}
