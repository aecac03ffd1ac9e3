#include "methods/Guarded.h"

#include "storage/StorageError.h"

#include <QDebug>

using namespace Qt::StringLiterals;

MethodImpl guarded(const QString &method, MethodBody body)
{
    return [method, body = std::move(body)](const QList<RpcValue> &values, const CallContext &context) {
        try {
            return body(MethodArgs(values), context);
        } catch (const StorageError &error) {
            qWarning().noquote() << method << u"veritabanı hatası:"_s << error.message();
            throw MethodError(u"Sunucuda veritabanı hatası oluştu; işlem yapılmadı."_s);
        }
    };
}
