/*
 * Turns a configuration file of "name = value" lines into command-line arguments and puts them
 * ahead of the real ones. read refuses files over 1 MiB or not valid UTF-8, skips blank lines and
 * lines starting with # or ;, and looks up each name among the known options: a valued option
 * becomes "--name=value", a flag becomes "--name" when true and nothing when false. merged then
 * inserts these after the program and command names.
 */
#include "cli/ServerConfig.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ServerConfig {

namespace {

// A configuration file is a page of text; anything much larger is not one.
constexpr qint64 maxFileSize = 1024 * 1024;

// Compared in lower case, so "Yes" gives true and "TRUE" gives true, while "on" or "off" give
// nullopt.
std::optional<bool> truthValue(const QString &text)
{
    const QString value = text.toLower();
    if (value == u"true"_s || value == u"yes"_s || value == u"1"_s)
        return true;
    if (value == u"false"_s || value == u"no"_s || value == u"0"_s)
        return false;
    return std::nullopt;
}

} // namespace

std::optional<QStringList> read(const QString &file, const QList<Option> &known, QString *error)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        *error = u"%1: cannot be read: %2"_s.arg(file, input.errorString());
        return std::nullopt;
    }
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (input.size() > maxFileSize) {
        *error = u"%1: larger than %2 bytes; not a configuration file"_s.arg(file).arg(maxFileSize);
        return std::nullopt;
    }
    const QByteArray bytes = input.readAll();
    const QString text = QString::fromUtf8(bytes);
    // QString::fromUtf8 replaces invalid byte sequences, so re-encoding gives different bytes
    // exactly when the file was not valid UTF-8.
    if (text.toUtf8() != bytes) {
        *error = u"%1: not UTF-8 text"_s.arg(file);
        return std::nullopt;
    }
    QStringList args;
    // Split on \n only; trimmed below also removes the \r a CRLF file leaves at each line's end.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        const auto fail = [&](const QString &what) {
            *error = u"%1:%2: %3"_s.arg(file).arg(i + 1).arg(what);
            return std::nullopt;
        };
        // Only the first '=' splits the line, so a value may itself hold '=': "a = b=c" gives name
        // "a" and value "b=c".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return fail(u"expected \"name = value\", found \"%1\""_s.arg(line.left(80)));
        // legacy_login and legacy-login alike: the file reads like other services' files.
        const QString name = line.left(equals).trimmed().replace(u'_', u'-');
        const QString value = line.mid(equals + 1).trimmed();
        const auto option =
            std::find_if(known.cbegin(), known.cend(), [&name](const Option &o) { return o.name == name; });
        if (option == known.cend())
            return fail(u"unknown option \"%1\""_s.arg(name.left(80)));
        if (option->takesValue) {
            args.append(u"--%1=%2"_s.arg(name, value));
            continue;
        }
        const std::optional<bool> on = truthValue(value);
        if (!on)
            return fail(u"%1 takes true or false, not \"%2\""_s.arg(name, value.left(80)));
        // A false flag adds nothing, so it cannot turn off the same flag given on the command
        // line.
        if (*on)
            args.append(u"--"_s + name);
    }
    return args;
}

QStringList merged(const QStringList &args, const QStringList &fromFile)
{
    // mid(0, 2) keeps the program and command names; fewer than two arguments are kept as they
    // are.
    QStringList result = args.mid(0, 2);
    result += fromFile;
    result += args.mid(2);
    return result;
}

} // namespace ServerConfig
