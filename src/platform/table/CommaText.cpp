/*
 * Writes and reads the comma text form. join quotes only the lines that need it, doubling their
 * quotes, and joins them with commas. split walks the text once, taking either a quoted line up to
 * its closing quote or a bare line up to the next comma or blank.
 */
#include "platform/table/CommaText.h"

using namespace Qt::StringLiterals;

namespace {

// True for a blank, comma, double quote, control character or DEL anywhere in the line; an empty
// line needs no quotes, so it joins as nothing between two commas.
bool needsQuotes(const QString &line)
{
    for (const QChar c : line) {
        if (c == u' ' || c == u',' || c == u'"' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace

QString CommaText::join(const QStringList &lines)
{
    QStringList parts;
    parts.reserve(lines.size());
    for (const QString &line : lines) {
        if (needsQuotes(line))
            parts.append(u'"' + QString(line).replace(u"\""_s, u"\"\""_s) + u'"');
        else
            parts.append(line);
    }
    return parts.join(u',');
}

QStringList CommaText::split(const QString &text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QString current;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        current.clear();
        // A doubled quote inside the quotes stands for one quote, and a single quote closes them;
        // without a closing quote the line runs to the end of the text.
        if (i < n && text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        current += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                current += text.at(i++);
            }
            // Anything between a closing quote and the next separator belongs to the line.
            while (i < n && text.at(i) != u',' && text.at(i) != u' ')
                current += text.at(i++);
        } else {
            while (i < n && text.at(i) != u',' && text.at(i) != u' ')
                current += text.at(i++);
        }
        lines.append(current);
        if (i >= n)
            break;
        // A separator as the last character means one more, empty line: "a," splits into "a" and
        // "".
        ++i; // the separator
        if (i >= n) {
            lines.append(QString());
            break;
        }
    }
    return lines;
}
