#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The shared string table of a BIFF8 workbook: every distinct cell text once, cells refer to it by index.
// Strings are kept encoded as they will be written, one byte a character when the text allows it.
class XlsStringTable
{
public:
    // The most characters a cell may hold; longer texts are cut there.
    static constexpr qsizetype maxChars = 32767;

    // The index of text in the table, adding it when new; each call counts one use by a cell.
    quint32 indexOf(const QString &text);

    quint32 uniqueCount() const { return quint32(m_index.size()); }

    // Appends the SST record (split into CONTINUE records where it outgrows a record) and its EXTSST index.
    // globals is the workbook stream from its start, so its size is the stream position of what is appended.
    void write(QByteArray &globals) const;

private:
    QHash<QString, quint32> m_index;
    QByteArray m_encoded; // per string: character count (16 bits), flags (0 = one byte, 1 = UTF-16), characters
    quint32 m_uses = 0;
};
