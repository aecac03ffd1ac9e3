/*
 * Wraps a method body so that a StorageError is counted in the server metrics, logged with the
 * method name and rethrown as a MethodError with a fixed text.
 */
#include "methods/Guarded.h"

#include "listener/ServerMetrics.h"
#include "server/ServerMethodCatalogue.h"
#include "storage/StorageError.h"

#include <QDebug>

using namespace Qt::StringLiterals;

MethodImpl guarded(MethodImpl body)
{
    return [body = std::move(body)](const MethodArgs &args, const CallContext &context) {
        try {
            // Other exceptions, including a MethodError from the body, pass through unchanged.
            return body(args, context);
        } catch (const StorageError &error) {
            ServerMetrics::instance().databaseError();
            qWarning().noquote() << args.method().name << u"veritabanı hatası:"_s << error.message();
            throw MethodError(u"Sunucuda veritabanı hatası oluştu; işlem yapılmadı."_s);
        }
    };
}
