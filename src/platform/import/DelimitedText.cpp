/*
 * Splits text with one Splitter state machine: separatorOf picks the separator, feed keeps cell,
 * quote and line state across calls, and endCell and endRecord pass finished rows to a callback;
 * split runs it over a whole text, record writes the reverse.
 */
#include "platform/import/DelimitedText.h"

QChar DelimitedText::separatorOf(QStringView text)
{
    // The first candidate present wins, in this order: "a;b,c" gives ';'; text with none of them
    // gives a tab.
    for (QChar candidate : {QChar(u'\t'), QChar(u';'), QChar(u',')}) {
        if (text.contains(candidate))
            return candidate;
    }
    return QChar(u'\t');
}

QList<QStringList> DelimitedText::split(const QString &text)
{
    QList<QStringList> rows;
    // Only rows with a non-empty cell are kept, so blank lines vanish here.
    Splitter splitter(separatorOf(text), [&rows](const QStringList &cells, qint64) {
        for (const QString &cell : cells) {
            if (!cell.isEmpty()) {
                rows.append(cells);
                return;
            }
        }
    });
    splitter.feed(text);
    splitter.finish();
    return rows;
}

QString DelimitedText::record(const QStringList &cells, QChar separator)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += separator;
        const QString &cell = cells.at(i);
        const bool quoted =
            cell.contains(separator) || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r');
        line += quoted ? u'"' + QString(cell).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"' : cell;
    }
    return line + QStringLiteral("\r\n");
}

namespace DelimitedText {

void Splitter::endCell()
{
    m_row.append(m_cell.trimmed());
    m_cell.clear();
    m_cellStarted = false;
}

void Splitter::endRecord()
{
    endCell();
    m_record(m_row, m_recordLine);
    m_row.clear();
    m_recordLine = m_line;
}

void Splitter::feed(QStringView text)
{
    for (const QChar c : text) {
        // A line feed right after a carriage return, even in the next feed call, is skipped so
        // \r\n ends one record.
        if (m_afterReturn) {
            m_afterReturn = false;
            if (c == u'\n')
                continue;
        }
        // After a quote inside a quoted cell, a second quote is a literal one; anything else
        // closes the quote and is handled as unquoted.
        if (m_quoteSeen) {
            m_quoteSeen = false;
            if (c == u'"') {
                m_cell += u'"';
                continue;
            }
            m_quoted = false;
        }
        if (m_quoted) {
            if (c == u'"') {
                m_quoteSeen = true;
            } else {
                m_cell += c;
                if (c == u'\n')
                    ++m_line;
            }
        } else if (c == u'"' && !m_cellStarted) {
            m_quoted = true;
            m_cellStarted = true;
        } else if (c == m_separator) {
            endCell();
        } else if (c == u'\n' || c == u'\r') {
            m_afterReturn = c == u'\r';
            ++m_line;
            endRecord();
        } else {
            m_cell += c;
            if (!c.isSpace())
                m_cellStarted = true;
        }
    }
}

void Splitter::finish()
{
    m_quoted = false;
    m_quoteSeen = false;
    // A trailing line break already ended its record, so no empty record follows it.
    if (!m_row.isEmpty() || !m_cell.isEmpty() || m_cellStarted)
        endRecord();
}

} // namespace DelimitedText
