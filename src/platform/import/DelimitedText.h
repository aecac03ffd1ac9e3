#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Rows of text cells from what a spreadsheet pastes or a .csv holds: cells separated by tabs, else
// by semicolons, else by commas (the first of those found in the text decides); double quotes
// around a cell hold separators and line breaks, "" inside them is one quote. Cells are trimmed;
// blank lines are dropped.
namespace DelimitedText {

QChar separatorOf(QStringView text);
QList<QStringList> split(const QString &text);
// One record written so that split reads the same cells back, ended by \r\n.
QString record(const QStringList &cells, QChar separator);

// The same rules over text that arrives in pieces, so a file of any size is read a record at a
// time. Each record comes with the line it begins on (from 1), blank ones included.
class Splitter
{
public:
    using Record = std::function<void(const QStringList &cells, qint64 line)>;

    Splitter(QChar separator, Record record) : m_separator(separator), m_record(std::move(record)) {}
    void feed(QStringView text);
    // Ends the last record; a quote left open ends with the text.
    void finish();

private:
    void endCell();
    void endRecord();

    QChar m_separator;
    Record m_record;
    QStringList m_row;
    QString m_cell;
    bool m_quoted = false;
    bool m_cellStarted = false;
    // A quote inside a quoted cell: the end of the cell, or the first of "".
    bool m_quoteSeen = false;
    // A carriage return whose line feed may come in the next piece.
    bool m_afterReturn = false;
    qint64 m_line = 1;
    qint64 m_recordLine = 1;
};

} // namespace DelimitedText
