#pragma once

#include "exchange/ImportKind.h"
#include "exchange/ImportReport.h"
#include "platform/import/DecimalText.h"
#include "platform/import/DelimitedReader.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The rows of one import file for one kind: a .csv (or .txt) read a record at a time, or the first
// sheet of an .xlsx workbook. The header row names the columns, in any order and in upper or lower
// case, with or without Turkish letters and blanks; columns of the kind the file lacks are absent,
// which leaves those values as they are.
class ImportSource
{
public:
    struct Options
    {
        DelimitedReader::Encoding encoding = DelimitedReader::Encoding::Detect;
        DecimalText::Mark decimal = DecimalText::Mark::Either;

        // By the names the command line and the web endpoint take (detect, utf-8, windows-1254;
        // either, comma, point); another name leaves the default.
        static Options named(const QString &encoding, const QString &decimal);
    };

    // Largest workbook read; a larger catalogue comes as .csv, which is read as it goes.
    static constexpr qint64 maxWorkbookSize = 64 * 1024 * 1024;

    ImportSource(const ImportKind &kind, const Options &options) : m_kind(kind), m_options(options) {}

    // Reads the header; the problems found with it go into report. False when no row can be read.
    bool open(const QString &path, ImportReport &report);
    // The same over a file's bytes (the web endpoint's body); suffix says its kind.
    bool open(const QByteArray &bytes, const QString &suffix, ImportReport &report);

    // One row: its values by field, checked as the field's type says.
    class Row
    {
    public:
        qint64 line() const { return m_line; }
        // The file has the field's column.
        bool has(int field) const;
        QString text(int field) const;
        bool blank(int field) const { return text(field).isEmpty(); }

    private:
        friend class ImportSource;
        const ImportSource *m_source = nullptr;
        QStringList m_cells;
        qint64 m_line = 0;
    };

    // The next row that is not blank; false at the end (or when the file cannot be read further:
    // the problem is in the report).
    bool next(Row *row, ImportReport &report);

    const ImportKind &kind() const { return m_kind; }
    bool has(int field) const { return m_cellOf.value(field, -1) >= 0; }
    // A workbook's numbers come with a decimal comma whatever the file's program wrote.
    DecimalText::Mark decimal() const { return m_sheet ? DecimalText::Mark::Comma : m_options.decimal; }

    // Folds a header as people write it ("Stok Kodu", "stok_kodu", "STOKKODU") to the field names.
    static QString headerKey(const QString &header);

private:
    bool readHeader(ImportReport &report);
    static bool workbookFits(qint64 size, ImportReport &report);
    bool nextRecord(QStringList *cells, qint64 *line, ImportReport &report);

    const ImportKind &m_kind;
    Options m_options;
    QList<int> m_cellOf; // by field: the cell that holds it, -1 when absent
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<DelimitedReader> m_reader;
    QList<QStringList> m_sheetRows; // a workbook is read whole
    qsizetype m_sheetAt = 0;
    bool m_sheet = false;
};
