#pragma once

#include "platform/import/DelimitedText.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

// A delimited text file read a record at a time, so its size does not matter: UTF-8 (with or
// without its byte order mark) or the Turkish Windows code page, cells separated as the first line
// says (DelimitedText's rules).
class DelimitedReader
{
public:
    enum class Encoding {
        Detect, // UTF-8, unless the first piece read is none: then Windows-1254
        Utf8,
        Windows1254,
    };

    struct Record
    {
        QStringList cells;
        qint64 line = 0;
    };

    DelimitedReader(QIODevice &device, Encoding encoding);

    // The next record, blank ones included; false at the end or on an error.
    bool next(Record *record);
    // Turkish, for the user; empty while the file reads well.
    const QString &error() const { return m_error; }
    Encoding encoding() const { return m_encoding; }

private:
    bool fill();

    QIODevice &m_device;
    Encoding m_encoding;
    QStringDecoder m_decoder;
    std::unique_ptr<DelimitedText::Splitter> m_splitter;
    QList<Record> m_ready;
    QString m_pending; // text read before the first line was whole: its separator is not known yet
    QString m_error;
    bool m_ended = false;
};
