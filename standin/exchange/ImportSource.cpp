/*
 * Opens an import file, maps its header cells to the kind's fields and then hands out its
 * non-blank rows one at a time. The suffix picks the format: .csv and .txt go through a
 * DelimitedReader over a device this object owns, while .xlsx is size-checked and read whole into
 * m_sheetRows. readHeader fills m_cellOf, which has() and Row::text use afterwards, so open must
 * succeed before next is called.
 */
#include "exchange/ImportSource.h"

#include "platform/import/XlsxSheet.h"

#include <QBuffer>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Names match exactly, in lower case: "UTF-8" or an unknown name keeps Detect, and an unknown mark
// keeps Either.
ImportSource::Options ImportSource::Options::named(const QString &encoding, const QString &decimal)
{
    Options options;
    if (encoding == u"utf-8"_s)
        options.encoding = DelimitedReader::Encoding::Utf8;
    else if (encoding == u"windows-1254"_s)
        options.encoding = DelimitedReader::Encoding::Windows1254;
    if (decimal == u"comma"_s)
        options.decimal = DecimalText::Mark::Comma;
    else if (decimal == u"point"_s)
        options.decimal = DecimalText::Mark::Point;
    return options;
}

// Upper-cases, splits accents off with NFKD and keeps only ASCII letters and digits, so "Stok
// Kodu" and "stok_kodu" both give "STOKKODU" and "Ürün" gives "URUN".
QString ImportSource::headerKey(const QString &header)
{
    QString key;
    for (const QChar c : header.toUpper().normalized(QString::NormalizationForm_KD)) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            key += c;
        else if (c == u'ı')
            key += u'I';
    }
    return key;
}

bool ImportSource::workbookFits(qint64 size, ImportReport &report)
{
    // With the 64 MB bound, a 70 MB workbook is refused and the message names 64.
    if (size <= maxWorkbookSize)
        return true;
    report.problem(0, QString(),
                   u"Çalışma kitabı çok büyük (en çok %1 MB); büyük dosyaları .csv olarak veriniz."_s.arg(
                       maxWorkbookSize / (1024 * 1024)));
    return false;
}

bool ImportSource::open(const QString &path, ImportReport &report)
{
    // The suffix is lower-cased, so "Katalog.XLSX" is read as a workbook.
    const QString suffix = QFileInfo(path).suffix().toLower();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        report.problem(0, QString(), u"Dosya açılamadı: %1"_s.arg(file->errorString()));
        return false;
    }
    // The file's size is checked before its bytes are read, and the parse goes through the byte
    // overload; the QFile is released on return.
    if (suffix == u"xlsx")
        return workbookFits(file->size(), report) && open(file->readAll(), suffix, report);
    if (suffix != u"csv" && suffix != u"txt") {
        report.problem(0, QString(), u"Bu dosya türü okunamaz; .csv veya .xlsx veriniz."_s);
        return false;
    }
    // The device is moved into a member before the reader is built over it, so it lives as long as
    // the reader.
    m_device = std::move(file);
    m_reader = std::make_unique<DelimitedReader>(*m_device, m_options.encoding);
    return readHeader(report);
}

bool ImportSource::open(const QByteArray &bytes, const QString &suffix, ImportReport &report)
{
    if (suffix == u"xlsx") {
        if (!workbookFits(bytes.size(), report))
            return false;
        QString error;
        if (!XlsxSheet::read(bytes, &m_sheetRows, &error)) {
            report.problem(0, QString(), error);
            return false;
        }
        m_sheet = true;
    } else if (suffix == u"csv" || suffix == u"txt") {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        m_device = std::move(buffer);
        m_reader = std::make_unique<DelimitedReader>(*m_device, m_options.encoding);
    } else {
        report.problem(0, QString(), u"Bu dosya türü okunamaz; .csv veya .xlsx veriniz."_s);
        return false;
    }
    return readHeader(report);
}

bool ImportSource::readHeader(ImportReport &report)
{
    QStringList cells;
    qint64 line = 0;
    // Blank records are skipped, so the header is the first record with a non-empty cell; a read
    // error already in the report keeps the empty-file message from being added.
    if (!nextRecord(&cells, &line, report)) {
        if (report.ok())
            report.problem(0, QString(), u"Dosya boş: başlık satırı yok."_s);
        return false;
    }
    // Every field starts absent; only key columns are required below, and any other column may be
    // missing.
    m_cellOf = QList<int>(m_kind.fields.size(), -1);
    for (int cell = 0; cell < cells.size(); ++cell) {
        // Empty header cells are skipped, so a trailing separator adds no unknown column.
        if (cells.at(cell).isEmpty())
            continue;
        const int field = m_kind.fieldIndex(headerKey(cells.at(cell)));
        // Unknown and repeated headers are reported without stopping, so one pass lists every
        // header problem.
        if (field < 0) {
            report.problem(line, cells.at(cell), u"Bilinmeyen sütun; bu dosyanın sütunları: %1"_s.arg([this] {
                QStringList names;
                for (const ImportField &f : m_kind.fields)
                    names.append(f.column);
                return names.join(u", "_s);
            }()));
        } else if (m_cellOf.at(field) >= 0) {
            report.problem(line, m_kind.fields.at(field).column, u"Sütun başlıkta iki kez var."_s);
        } else {
            m_cellOf[field] = cell;
        }
    }
    for (int field = 0; field < m_kind.fields.size(); ++field) {
        if (m_kind.fields.at(field).key && m_cellOf.at(field) < 0)
            report.problem(line, m_kind.fields.at(field).column, u"Bu sütun gerekli; başlıkta yok."_s);
    }
    // Any problem already in the report also makes this false.
    return report.ok();
}

bool ImportSource::nextRecord(QStringList *cells, qint64 *line, ImportReport &report)
{
    // Reads on until a record has a non-empty cell or the source ends; a delimited reader's error
    // goes into the report as a whole-file problem.
    for (;;) {
        if (m_sheet) {
            if (m_sheetAt >= m_sheetRows.size())
                return false;
            // A workbook's blank rows are dropped by its reader; its rows are counted from the header.
            *cells = m_sheetRows.at(m_sheetAt);
            *line = ++m_sheetAt;
        } else {
            DelimitedReader::Record record;
            if (!m_reader->next(&record)) {
                if (!m_reader->error().isEmpty())
                    report.problem(0, QString(), m_reader->error());
                return false;
            }
            *cells = std::move(record.cells);
            *line = record.line;
        }
        for (const QString &cell : std::as_const(*cells)) {
            if (!cell.isEmpty())
                return true;
        }
    }
}

bool ImportSource::next(Row *row, ImportReport &report)
{
    if (!nextRecord(&row->m_cells, &row->m_line, report))
        return false;
    row->m_source = this;
    return true;
}

bool ImportSource::Row::has(int field) const
{
    return m_source->has(field);
}

QString ImportSource::Row::text(int field) const
{
    // A column the header lacks gives an empty text, as does a cell past the end of a short row.
    const int cell = m_source->m_cellOf.value(field, -1);
    return cell < 0 ? QString() : m_cells.value(cell);
}
