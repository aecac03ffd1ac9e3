/*
 * Registers HTTP routes for importing files, exporting new orders as JSON and marking an order
 * transferred. The server admits a request to any of them only with a matching Bearer token. Each
 * handler replies later: its database work runs on a pool of one thread, and the response is
 * posted back to this object's thread, where the reply is sent. A StorageError becomes 503 with
 * the driver's text; the other outcomes become 200, 422, 404 or 500, route by route.
 */
#include "web/BridgePages.h"

#include "exchange/Exporter.h"
#include "exchange/ImportKind.h"
#include "exchange/Importer.h"
#include "storage/Storage.h"
#include "storage/StorageError.h"
#include "web/HttpServer.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

WebResponse json(const QJsonObject &object, HttpStatus status = HttpStatus::Ok)
{
    return WebResponse("application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

WebResponse failure(const QString &message, HttpStatus status)
{
    return json(QJsonObject{{u"ok"_s, false}, {u"error"_s, message}}, status);
}

// Compared by digest, so the time taken tells nothing of how much of the token was right.
bool sameToken(const QByteArray &given, const QByteArray &token)
{
    return QCryptographicHash::hash(given, QCryptographicHash::Sha256) ==
           QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

std::optional<WebResponse> checkToken(const WebRequest &request, const QByteArray &token)
{
    const QByteArray authorization = request.header("authorization");
    // "Bearer " is seven characters, so mid(7) is the token, trimmed: "Bearer abc " gives "abc".
    // The scheme must be written exactly as "Bearer".
    if (authorization.startsWith("Bearer ") && sameToken(authorization.mid(7).trimmed(), token))
        return std::nullopt;
    WebResponse refusal =
        failure(u"Geçerli bir erişim anahtarı gerekli (Authorization: Bearer ...)."_s, HttpStatus::Unauthorized);
    // Names the expected scheme, as a 401 reply carries.
    refusal.headers.emplaceBack("WWW-Authenticate", "Bearer");
    return refusal;
}

// The suffix of the file a request carries: its query's format, else its content type.
QString suffixOf(const WebRequest &request)
{
    // A format query wins and is lower-cased ("XLSX" gives "xlsx"). Otherwise a spreadsheetml
    // content type gives xlsx, and anything else, a missing header included, gives csv.
    const QString format = request.query.queryItemValue(u"format"_s).toLower();
    if (!format.isEmpty())
        return format;
    return request.header("content-type").contains("spreadsheetml") ? u"xlsx"_s : u"csv"_s;
}

} // namespace

BridgePages::BridgePages(HttpServer &server, Storage &storage, QByteArray token, QObject *parent) : QObject(parent)
{
    // Imports take the database's write lock in turn anyway; one at a time keeps a second waiting here.
    m_workers.setMaxThreadCount(1);
    HttpServer::RouteOptions guarded;
    // The token is copied into the check; returning nullopt admits the request, and any response
    // is sent instead of the handler's.
    guarded.admit = [token](const WebRequest &request) { return checkToken(request, token); };
    // A copy of guarded, so uploads keep the token check and add only the larger body limit.
    HttpServer::RouteOptions upload = guarded;
    upload.maxBody = maxImportBody;

    // Work on the worker thread, its answer handed back on the server's.
    const auto offload = [this](std::function<WebResponse()> work, HttpServer::Reply reply) {
        // If this object is gone when the work ends, no reply is sent.
        QPointer<BridgePages> self(this);
        m_workers.start([self, work = std::move(work), reply = std::move(reply)] {
            WebResponse response = failure(u"İşlem yapılamadı."_s, HttpStatus::InternalServerError);
            try {
                response = work();
            } catch (const StorageError &error) {
                // Only StorageError is caught here; work that throws anything else gives no
                // response.
                response = failure(error.message(), HttpStatus::ServiceUnavailable);
            }
            if (self)
                QMetaObject::invokeMethod(self, [reply, response] { reply(response); });
        });
    };

    for (const ImportKind &kind : ImportKind::all()) {
        if (kind.fields.isEmpty())
            continue; // pictures come as folders, on the command line
        // Copied, so each route's handler owns its kind's name after the loop moves on.
        const QString name = kind.name;
        server.route(u"/import/"_s + name, HttpServer::Post,
                     HttpServer::DeferredHandler([&storage, name, offload](const WebRequest &request,
                                                                           const HttpServer::Reply &reply) {
                         // The import is built from the request on the server's thread and
                         // captured by value, so the work does not depend on the request staying
                         // alive. mode, force and dry-run are on only for the exact values "full",
                         // "1" and "1".
                         Importer::Request import;
                         import.kind = name;
                         import.bytes = request.body;
                         import.suffix = suffixOf(request);
                         import.full = request.query.queryItemValue(u"mode"_s) == u"full"_s;
                         import.force = request.query.queryItemValue(u"force"_s) == u"1"_s;
                         import.dryRun = request.query.queryItemValue(u"dry-run"_s) == u"1"_s;
                         import.options = ImportSource::Options::named(request.query.queryItemValue(u"encoding"_s),
                                                                       request.query.queryItemValue(u"decimal"_s));
                         offload(
                             [&storage, import] {
                                 const ImportReport report = Importer::run(storage.database(), import);
                                 // A report that is not ok still carries its JSON body, with 422.
                                 return WebResponse("application/json", report.json(),
                                                    report.ok() ? HttpStatus::Ok : HttpStatus::UnprocessableContent);
                             },
                             reply);
                     }),
                     upload);
    }
    server.route(u"/orders/new"_s, HttpServer::Get,
                 HttpServer::DeferredHandler([&storage, offload](const WebRequest &, const HttpServer::Reply &reply) {
                     offload(
                         [&storage] {
                             QByteArray body;
                             Exporter::Request request;
                             request.what = u"orders"_s;
                             request.onlyNew = true;
                             request.format = Exporter::Format::Json;
                             request.into = &body;
                             const Exporter::Result result = Exporter::run(storage.database(), request);
                             // A non-empty error means the export failed; body is then not sent.
                             if (!result.error.isEmpty())
                                 return failure(result.error, HttpStatus::InternalServerError);
                             return WebResponse("application/json", body);
                         },
                         reply);
                 }),
                 guarded);
    server.route(
        u"/orders/{}/transferred"_s, HttpServer::Post,
        HttpServer::DeferredHandler([&storage, offload](const WebRequest &request, const HttpServer::Reply &reply) {
            bool ok = false;
            // pathPart is the path segment matched by {}. "12a" fails toInt, and "0" or "-3" fail
            // the check below. Either way the reply is sent at once, without the worker.
            const int order = request.pathPart.toInt(&ok);
            if (!ok || order <= 0) {
                reply(failure(u"Sipariş numarası bir sayı olmalı."_s, HttpStatus::BadRequest));
                return;
            }
            offload(
                [&storage, order] {
                    // False when no order has this number; the reply is then 404.
                    if (!Exporter::markTransferred(storage.database(), order))
                        return failure(u"Bu numarada sipariş yok: %1."_s.arg(order), HttpStatus::NotFound);
                    return json(QJsonObject{{u"ok"_s, true}, {u"order"_s, order}});
                },
                reply);
        }),
        guarded);
}

BridgePages::~BridgePages()
{
    // The work still running uses the storage, which outlives this object only until the server goes.
    m_workers.waitForDone();
}
