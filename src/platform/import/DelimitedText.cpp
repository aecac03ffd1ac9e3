#include "platform/import/DelimitedText.h"

QChar DelimitedText::separatorOf(const QString &text)
{
    for (QChar candidate : {QChar(u'\t'), QChar(u';'), QChar(u',')}) {
        if (text.contains(candidate))
            return candidate;
    }
    return QChar(u'\t');
}

QList<QStringList> DelimitedText::split(const QString &text)
{
    const QChar separator = separatorOf(text);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool cellStarted = false;
    const auto endCell = [&] {
        row.append(cell.trimmed());
        cell.clear();
        cellStarted = false;
    };
    const auto endRow = [&] {
        endCell();
        bool blank = true;
        for (const QString &c : std::as_const(row))
            blank = blank && c.isEmpty();
        if (!blank)
            rows.append(row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"' && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == separator) {
            endCell();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRow();
        } else {
            cell += c;
            if (!c.isSpace())
                cellStarted = true;
        }
    }
    endRow();
    return rows;
}
