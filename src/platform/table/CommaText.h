#pragma once

#include <QString>
#include <QStringList>

// The comma text form of a list of lines: the lines joined with commas, a line that holds a blank, a
// comma, a double quote or a control character enclosed in double quotes with its double quotes
// doubled. The mail window sends its message in this form; the server reads the lines back.
namespace CommaText {

QString join(const QStringList &lines);
// The inverse of join. Outside quotes a blank also ends a line, as it does in the form's origin,
// so text that join did not write still splits the way a client would have meant it.
QStringList split(const QString &text);

} // namespace CommaText
