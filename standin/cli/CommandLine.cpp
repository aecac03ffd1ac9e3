/*
 * Holds the pieces the admin commands share: one stdout stream and one stderr stream, the --db
 * option, a parse wrapper and openStorage. The wrapper prints, then reports through *exitCode
 * whether the command should stop.
 */
#include "cli/CommandLine.h"

#include "storage/Storage.h"
#include "storage/StorageError.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace CommandLine {

QTextStream &out()
{
    // A function-local static, so every caller writes through the same buffered stream.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QCommandLineOption dbOption()
{
    return {u"db"_s, u"SQLite file or PostgreSQL URL."_s, u"path-or-url"_s};
}

bool parse(QCommandLineParser &parser, const QString &command, const QStringList &args, int *exitCode,
           int maxPositional)
{
    parser.setApplicationDescription(u"orvane-server "_s + command);
    parser.addHelpOption();
    QStringList rest = args;
    // args[0] is the program and args[1] the command. Removing the command leaves the program name
    // first, which QCommandLineParser::parse skips.
    rest.removeAt(1); // the command name
    if (!parser.parse(rest)) {
        err() << parser.errorText() << '\n';
        *exitCode = 2;
        return false;
    }
    if (parser.isSet(u"help"_s)) {
        out() << parser.helpText();
        out().flush();
        *exitCode = 0;
        return false;
    }
    // With maxPositional 0 and one stray argument, at(0) names that first extra argument.
    if (parser.positionalArguments().size() > maxPositional) {
        err() << "Unexpected argument: " << parser.positionalArguments().at(maxPositional) << '\n';
        *exitCode = 2;
        return false;
    }
    return true;
}

std::unique_ptr<Storage> openStorage(const QCommandLineParser &parser)
{
    QString error;
    const std::optional<DatabaseUrl> url = DatabaseUrl::parse(parser.value(u"db"_s), &error);
    // A bad URL is raised as a StorageError, so callers handle it the same way as a database that
    // fails to open.
    if (!url)
        throw StorageError(error);
    return Storage::open(*url);
}

} // namespace CommandLine
