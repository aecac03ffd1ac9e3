/*
 * Implements the import and export commands. Both parse through CommandLine::parse, allowing two
 * positionals for import and one for export. Options with fixed choices are checked by
 * optionFromList, and the results fill an Importer::Request or an Exporter::Request. Storage is
 * opened only after every check has passed, so a wrong command line never touches the database.
 * Import prints the report to stdout on success and to stderr otherwise. Export prints a record
 * count only when it writes a file.
 */
#include "cli/ExchangeCommands.h"

#include "cli/CommandLine.h"
#include "exchange/Exporter.h"
#include "exchange/ImportKind.h"
#include "exchange/Importer.h"
#include "listener/ControlText.h"
#include "storage/Storage.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

using CommandLine::err;
using CommandLine::out;

// *value is set even when it is rejected, so the message can show it. For example, --mode partial
// prints "--mode takes upsert, full, not partial".
bool optionFromList(const QCommandLineParser &parser, const QString &option, const QStringList &allowed, QString *value)
{
    *value = parser.value(option);
    if (allowed.contains(*value))
        return true;
    err() << "--" << option << " takes " << allowed.join(u", "_s) << ", not " << *value << '\n';
    return false;
}

} // namespace

int ExchangeCommands::import(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(CommandLine::dbOption());
    parser.addOption({u"mode"_s,
                      u"upsert (add new rows, change those that differ) or full (also retire what the file lacks)."_s,
                      u"mode"_s, u"upsert"_s});
    parser.addOption({u"dry-run"_s, u"Check the file and tell what would change, changing nothing."_s});
    parser.addOption({u"force"_s, u"With --mode full: load even a file that retires more than half of the rows."_s});
    parser.addOption({u"template"_s, u"Print the kind's header row and two example rows."_s});
    parser.addOption({u"encoding"_s, u"Text of a .csv: detect (UTF-8, else Windows-1254), utf-8 or windows-1254."_s,
                      u"encoding"_s, u"detect"_s});
    parser.addOption({u"decimal"_s,
                      u"Decimal sign of the numbers: either (1.250,5 and 2.5 both read), comma or point."_s, u"sign"_s,
                      u"either"_s});
    parser.addPositionalArgument(u"kind"_s, ImportKind::names().join(u", "_s));
    parser.addPositionalArgument(u"file"_s, u"A .csv or .xlsx file; for pictures a folder or .zip of CODE.jpg."_s);
    int code = 0;
    if (!CommandLine::parse(parser, u"import"_s, args, &code, 2))
        return code;
    const QStringList positional = parser.positionalArguments();
    // find returns null both for an unknown kind and for no positional at all, since value(0) is
    // then empty.
    const ImportKind *kind = ImportKind::find(positional.value(0));
    if (!kind) {
        err() << "import takes a kind: " << ImportKind::names().join(u", "_s) << '\n';
        return 2;
    }
    // --template needs only the kind and is handled before the file count is checked, so "import
    // KIND --template" works without a file.
    if (parser.isSet(u"template"_s)) {
        // A kind with no fields gets the fixed picture-folder description instead of a header row.
        if (kind->fields.isEmpty()) {
            out() << "pictures: a folder or .zip of files named by product code, as BSH-0986489333.jpg\n";
            return 0;
        }
        out() << kind->templateText();
        return 0;
    }
    if (positional.size() != 2) {
        err() << "import " << kind->name << " takes one file.\n";
        return 2;
    }
    QString mode, encoding, decimal;
    // Short-circuits, so only the first bad option is reported.
    if (!optionFromList(parser, u"mode"_s, {u"upsert"_s, u"full"_s}, &mode) ||
        !optionFromList(parser, u"encoding"_s, {u"detect"_s, u"utf-8"_s, u"windows-1254"_s}, &encoding) ||
        !optionFromList(parser, u"decimal"_s, {u"either"_s, u"comma"_s, u"point"_s}, &decimal))
        return 2;
    Importer::Request request;
    request.kind = kind->name;
    request.path = positional.at(1);
    // Any mode other than full is upsert, because optionFromList has already limited the choices.
    request.full = mode == u"full"_s;
    request.dryRun = parser.isSet(u"dry-run"_s);
    request.force = parser.isSet(u"force"_s);
    request.options = ImportSource::Options::named(encoding, decimal);
    std::unique_ptr<Storage> storage = CommandLine::openStorage(parser);
    const ImportReport report = Importer::run(storage->database(), request);
    // The file's own text reaches the terminal with its control characters written out.
    QTextStream &stream = report.ok() ? out() : err();
    // SkipEmptyParts drops blank lines of the report.
    for (const QString &line : report.text().split(u'\n', Qt::SkipEmptyParts))
        stream << escapeControls(line) << '\n';
    // A failed report exits with 1.
    return report.ok() ? 0 : 1;
}

int ExchangeCommands::exportFile(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(CommandLine::dbOption());
    parser.addOption({u"new"_s, u"orders: those not yet handed over; they are marked handed over once the file "
                                "is written whole."_s});
    parser.addOption({u"since"_s, u"orders: those from this day on (YYYY-MM-DD), marked as they are."_s, u"date"_s});
    parser.addOption({u"account"_s, u"statement: one account's, by code."_s, u"code"_s});
    parser.addOption({u"format"_s, u"csv or json."_s, u"format"_s, u"csv"_s});
    // The default "-" means standard output.
    parser.addOption({u"out"_s, u"The file to write; - for standard output."_s, u"file"_s, u"-"_s});
    parser.addPositionalArgument(u"what"_s, u"orders, statement, or a kind import takes."_s);
    int code = 0;
    if (!CommandLine::parse(parser, u"export"_s, args, &code, 1))
        return code;
    QString format;
    // The format is checked before anything else, whatever is being exported.
    if (!optionFromList(parser, u"format"_s, {u"csv"_s, u"json"_s}, &format))
        return 2;
    Exporter::Request request;
    request.what = parser.positionalArguments().value(0);
    if (request.what.isEmpty()) {
        err() << "export takes what to write: orders, statement, or a kind import takes.\n";
        return 2;
    }
    request.path = parser.value(u"out"_s);
    request.format = format == u"json"_s ? Exporter::Format::Json : Exporter::Format::Csv;
    request.account = parser.value(u"account"_s);
    // The --new and --since rules apply only to orders. Other kinds ignore both.
    if (request.what == u"orders"_s) {
        request.onlyNew = parser.isSet(u"new"_s);
        // Orders are marked as handed over only in --new mode. With --since they are left as they
        // are.
        request.mark = request.onlyNew;
        if (parser.isSet(u"since"_s)) {
            request.since = QDate::fromString(parser.value(u"since"_s), Qt::ISODate);
            if (!request.since.isValid()) {
                err() << "--since takes a day as YYYY-MM-DD, not " << parser.value(u"since"_s) << '\n';
                return 2;
            }
        }
        // Exactly one of the two is required. since is an invalid QDate unless --since was given,
        // so --new alone compares true with false and passes, while neither or both fail.
        if (request.onlyNew == request.since.isValid()) {
            err() << "export orders takes --new or --since DATE.\n";
            return 2;
        }
        // With --new the orders are marked, so the output must be a file that can be known to have
        // been written whole.
        if (request.onlyNew && request.path == u"-"_s) {
            err() << "export orders --new writes a file (--out FILE): the orders are marked handed over only "
                     "once it is written whole.\n";
            return 2;
        }
    }
    std::unique_ptr<Storage> storage = CommandLine::openStorage(parser);
    const Exporter::Result result = Exporter::run(storage->database(), request);
    if (!result.error.isEmpty()) {
        err() << result.error << '\n';
        return 1;
    }
    // Nothing extra is printed when the data goes to stdout, so stdout carries only the export.
    if (request.path != u"-"_s)
        out() << result.records << " written to " << request.path << '\n';
    return 0;
}
