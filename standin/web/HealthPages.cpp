/*
 * Registers /health, and /metrics when asked, on a web server; both routes read one number from
 * the database through ask, which gives an empty optional and fills the error text when the
 * database file is gone or the query fails. /health answers 200 only when the schema version read
 * equals Schema::knownVersion(), and 503 otherwise.
 */
#include "web/HealthPages.h"

#include "listener/ServerMetrics.h"
#include "storage/Schema.h"
#include "storage/Sql.h"
#include "storage/Storage.h"
#include "storage/StorageError.h"
#include "web/HttpServer.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Runs one query against the database, also noticing a SQLite file that has vanished under the
// server (its open handle would still answer, but nothing written from now on would last).
std::optional<qint64> ask(Storage &storage, const QString &query, QString *error)
{
    const DatabaseUrl &url = storage.database().url();
    if (url.kind == DatabaseUrl::Kind::Sqlite && !QFileInfo::exists(url.path)) {
        *error = u"the database file %1 is gone"_s.arg(url.path);
        return std::nullopt;
    }
    try {
        Sql statement(storage.database().connection(), query);
        return Sql::scalar(statement).toLongLong();
    } catch (const StorageError &failure) {
        // Each failing query counts as a database error, whether it came from /health or from
        // /metrics.
        ServerMetrics::instance().databaseError();
        *error = failure.message();
        return std::nullopt;
    }
}

} // namespace

QString legacyLoginWarning()
{
    return u"legacy login is on: BuyukGetir gives old clients their plain passwords"_s;
}

void addHealthPages(HttpServer &server, Storage &storage, bool legacyLogin, bool metrics)
{
    if (metrics) {
        // The route keeps a reference to storage, so the Storage must outlive the server's routes.
        server.route(u"/metrics"_s, HttpServer::Get, [&storage](const WebRequest &) {
            QString error;
            // A failing count still gives a page: render receives the empty optional, and the
            // error text is not shown.
            const std::optional<qint64> orders = ask(storage, u"SELECT COUNT(*) FROM orders"_s, &error);
            return WebResponse("text/plain; version=0.0.4; charset=utf-8", ServerMetrics::instance().render(orders));
        });
    }
    server.route(u"/health"_s, HttpServer::Get, [&storage, legacyLogin](const WebRequest &) {
        QString error;
        const std::optional<qint64> version = ask(storage, u"SELECT MAX(version) FROM schema_version"_s, &error);
        QJsonObject body;
        body.insert(u"database"_s, version ? u"reachable"_s : u"unreachable"_s);
        if (version) {
            body.insert(u"schema_version"_s, *version);
            // For example, a known version of 7 with 7 read gives "ok", while 6 read gives "schema
            // differs".
            body.insert(u"status"_s, *version == Schema::knownVersion() ? u"ok"_s : u"schema differs"_s);
        } else {
            body.insert(u"status"_s, u"failing"_s);
            body.insert(u"error"_s, error);
        }
        body.insert(u"legacy_login"_s, legacyLogin);
        if (legacyLogin)
            body.insert(u"warning"_s, legacyLoginWarning());
        // A reachable database with another schema version still answers 503, not only an
        // unreachable one.
        const bool healthy = version && *version == Schema::knownVersion();
        return WebResponse("application/json", QJsonDocument(body).toJson(QJsonDocument::Compact),
                           healthy ? HttpStatus::Ok : HttpStatus::ServiceUnavailable);
    });
}
