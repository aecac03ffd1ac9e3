/*
 * Implements the backup and restore commands. Each parses its own options through
 * CommandLine::parse, requires --db and a file option, turns --db into a DatabaseUrl, and then
 * hands the work to Backup. Backup times the write and reports the file's size and the elapsed
 * seconds. Restore afterwards opens the database through Storage::open and reports the schema
 * version and the row counts. A missing option or an unparsable URL gives exit code 2. Nothing
 * here catches exceptions, so whatever Backup or Storage raise goes to the caller.
 */
#include "cli/BackupCommands.h"

#include "cli/CommandLine.h"
#include "storage/Backup.h"
#include "storage/Schema.h"
#include "storage/Storage.h"
#include "storage/StorageError.h"

#include <QElapsedTimer>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using CommandLine::err;
using CommandLine::out;

namespace BackupCommands {

namespace {

// Parses --db. On failure it prints the parser's error text to stderr and returns nullopt, so both
// commands can simply exit with 2.
std::optional<DatabaseUrl> databaseUrl(const QCommandLineParser &parser)
{
    QString error;
    std::optional<DatabaseUrl> url = DatabaseUrl::parse(parser.value(u"db"_s), &error);
    if (!url)
        err() << error << '\n';
    return url;
}

} // namespace

int backup(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(CommandLine::dbOption());
    parser.addOption({u"out"_s, u"The backup file to write."_s, u"file"_s});
    parser.addOption({u"force"_s, u"Replace the backup file when it exists."_s});
    int code = 0;
    if (!CommandLine::parse(parser, u"backup"_s, args, &code))
        return code;
    // Emptiness is checked before the URL is parsed, so a missing option gets this message and not
    // the URL parser's error.
    if (parser.value(u"db"_s).isEmpty() || parser.value(u"out"_s).isEmpty()) {
        err() << "backup needs --db and --out\n";
        return 2;
    }
    const std::optional<DatabaseUrl> url = databaseUrl(parser);
    if (!url)
        return 2;
    // Timing covers only Backup::write. elapsed() is in milliseconds and is divided by 1000.0 for
    // the report, so 2350 ms prints as 2.35 s.
    QElapsedTimer timer;
    timer.start();
    Backup::write(*url, parser.value(u"out"_s), parser.isSet(u"force"_s));
    // The size is read back from the written file itself.
    out() << "Backup of " << url->describe() << " written to " << parser.value(u"out"_s) << " ("
          << QFileInfo(parser.value(u"out"_s)).size() << " bytes, " << timer.elapsed() / 1000.0 << " s)\n";
    return 0;
}

int restore(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(CommandLine::dbOption());
    parser.addOption({u"in"_s, u"The backup file to restore."_s, u"file"_s});
    parser.addOption({u"force"_s, u"Replace the data of a database that holds some already."_s});
    int code = 0;
    if (!CommandLine::parse(parser, u"restore"_s, args, &code))
        return code;
    if (parser.value(u"db"_s).isEmpty() || parser.value(u"in"_s).isEmpty()) {
        err() << "restore needs --db and --in\n";
        return 2;
    }
    const std::optional<DatabaseUrl> url = databaseUrl(parser);
    if (!url)
        return 2;
    Backup::restore(parser.value(u"in"_s), *url, parser.isSet(u"force"_s));
    // A backup of an older server is brought up to this one's schema now, not at the next start.
    const std::unique_ptr<Storage> storage = Storage::open(*url);
    // The counts come from the freshly opened storage, so they describe the restored data, and the
    // version printed is this server's known schema version.
    const UserStore::Counts counts = storage->users().counts();
    out() << "Restored " << parser.value(u"in"_s) << " into " << url->describe() << ": schema version "
          << Schema::knownVersion() << ", " << counts.products << " products, " << counts.accounts << " accounts, "
          << counts.users << " users\n";
    return 0;
}

} // namespace BackupCommands
