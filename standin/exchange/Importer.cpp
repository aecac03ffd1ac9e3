/*
 * Runs one import inside a single transaction: finds the kind by name, takes a Postgres advisory
 * lock, sends pictures, order states and statements to their own steps and every other kind to
 * TableImport. It commits only when the report has no problem and the run is not a dry run, and
 * then sends callback notices about what changed.
 */
#include "exchange/Importer.h"

#include "callback/CallbackNotices.h"
#include "exchange/ImportChanges.h"
#include "exchange/OrderStateImport.h"
#include "exchange/PictureImport.h"
#include "exchange/StatementImport.h"
#include "exchange/TableImport.h"
#include "storage/Database.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

using namespace Qt::StringLiterals;

namespace {

// More accounts than this are told as every client, in one notice.
constexpr qsizetype maxAccountNotices = 200;

void tell(Database &database, const QString &kind, const ImportChanges &changes)
{
    const QByteArray value = u"{\"olay\":\"aktarim\",\"tur\":\"%1\"}"_s.arg(kind).toUtf8();
    // One notice to all when the catalogue changed, every account is concerned or more than
    // maxAccountNotices accounts are named; otherwise one notice per account code.
    if (changes.catalogue || changes.everyAccount || changes.accounts.size() > maxAccountNotices) {
        CallbackNotices::announce(database, {}, value);
        return;
    }
    for (const QString &account : changes.accounts)
        CallbackNotices::announce(database, {CallbackTarget::Kind::Account, account}, value);
}

} // namespace

ImportReport Importer::run(Database &database, const Request &request)
{
    ImportReport report;
    report.dryRun = request.dryRun;
    const ImportKind *kind = ImportKind::find(request.kind);
    // An unknown kind is reported before any transaction is opened.
    if (!kind) {
        report.problem(
            0, QString(),
            u"Bilinmeyen aktarım türü: %1 (türler: %2)."_s.arg(request.kind, ImportKind::names().join(u", "_s)));
        return report;
    }
    ImportChanges changes;
    Transaction transaction(database);
    // Two imports at once would each give new rows the same numbers.
    if (transaction.dialect() == Database::Dialect::Postgres)
        Sql::run(transaction.db(), u"SELECT pg_advisory_xact_lock(7240312)"_s);
    if (kind->id == ImportKind::Id::Pictures) {
        if (request.path.isEmpty())
            report.problem(0, QString(), u"Resimler bir klasörle ya da .zip arşiviyle verilir."_s);
        else
            PictureImport::run(transaction, request.path, request.full, report, changes);
    } else {
        ImportSource source(*kind, request.options);
        // An empty path means the request carries bytes, read as its suffix says.
        const bool opened = request.path.isEmpty() ? source.open(request.bytes, request.suffix, report)
                                                   : source.open(request.path, report);
        if (opened) {
            if (kind->id == ImportKind::Id::OrderStates)
                OrderStateImport::run(transaction, source, report, changes);
            else if (kind->id == ImportKind::Id::Statement)
                StatementImport::run(transaction, source, report, changes);
            else
                TableImport::run(transaction, source, {request.full, request.force}, report, changes);
        }
    }
    // Returning here leaves the transaction uncommitted, so a dry run does every check yet commits
    // nothing.
    if (!report.ok() || request.dryRun)
        return report;
    transaction.commit();
    report.committed = true;
    // Notices go out only after the commit, and only when rows were added, changed or deactivated.
    if (report.changedAnything())
        tell(database, kind->name, changes);
    return report;
}
