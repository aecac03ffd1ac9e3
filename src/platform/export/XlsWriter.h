#pragma once

#include "platform/export/XlsStringTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>

#include <vector>

// Writes an Excel 97-2003 workbook (.xls: BIFF8 in a compound document), row by row.
//
//   XlsWriter xls;
//   xls.beginSheet(u"Sepet"_s);
//   xls.setHeader(captions);              // bold first row, repeated on continuation sheets
//   for (...) xls.addRow(cells);
//   if (!xls.save(path, &error)) ...
//
// Cells by the QVariant's type: text → text (cut at 32,767 characters); int, qlonglong, unsigned, double →
// number; bool → TRUE/FALSE; QDate → date shown "dd.mm.yyyy"; QDateTime → date and time shown
// "dd.mm.yyyy hh:mm:ss"; a null variant, empty text or an invalid date → an empty cell; a number that is not
// finite → the #NUM! error; dates before 1 January 1900, which spreadsheets cannot show, → their text.
// Other types are written as their text.
//
// A BIFF8 sheet holds 65,536 rows. When a sheet is full the rows continue on a new sheet called "Sayfa2",
// "Sayfa3" … (numbered by position in the workbook), which starts with the header row again. A sheet holds at
// most 256 columns: a wider header or row makes save() fail.
//
// Rows are encoded as they arrive and spooled to a temporary file, so memory holds only the distinct texts;
// save() then writes the workbook next to the target and renames it into place, so the target is either the
// whole new workbook or untouched.
class XlsWriter
{
public:
    XlsWriter();

    // Starts a new sheet; the name is cleaned of the characters sheet names may not hold and kept unique.
    void beginSheet(const QString &name);
    // The column captions of the current sheet, written as its next row (call it before addRow).
    void setHeader(const QStringList &captions);
    // Adds one row to the current sheet, starting a sheet "Sayfa1" when none was begun.
    void addRow(const QVariantList &cells);

    // Writes the workbook to path; false with *error (may be null) set to a readable reason on failure.
    bool save(const QString &path, QString *error);

    static constexpr int maxRows = 65536;
    static constexpr int maxColumns = 256;

private:
    struct Sheet
    {
        QString name;
        qint64 spoolStart = 0;
        qint64 spoolEnd = 0;
        int rows = 0;
        int columns = 0;
        QList<int> widths; // widest content per column, in characters
    };

    void startSheet(const QString &name);
    void writeRow(const QVariantList &cells, bool header);
    void writeCell(quint16 row, quint16 column, const QVariant &value, bool header);
    void writeText(quint16 row, quint16 column, const QString &text, quint16 xf);
    void writeNumber(quint16 row, quint16 column, double value, quint16 xf);
    void noteWidth(int column, int chars);
    bool flush();
    void fail(const QString &reason);

    static QByteArray sheetStart(const Sheet &sheet);
    static QByteArray sheetEnd(bool first);
    QByteArray globals(const std::vector<qint64> &sheetSizes) const;
    bool copySpool(const Sheet &sheet, QIODevice &target, QString *reason);

    std::vector<Sheet> m_sheets;
    QStringList m_header;
    XlsStringTable m_strings;
    QTemporaryFile m_spool;
    qint64 m_spooled = 0; // bytes already in m_spool
    QByteArray m_buffer;  // encoded cells not yet spooled
    QString m_error;
};
