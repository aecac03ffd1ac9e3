#pragma once

#include "listener/MethodError.h"
#include "platform/rpc/RpcKind.h"
#include "platform/rpc/RpcValue.h"
#include "records/TSonucBilgisi.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

struct ServerMethodInfo;

// One call's values, read by the parameter names of the method's catalogue entry, and its reply,
// laid out by the same entry. A value of the wrong kind, a number that is not finite or out of
// range, or a text that is too long ends the call with a MethodError in Turkish before anything is
// changed. Asking for a parameter the method does not declare, or declares with another kind or
// direction, is a fault of the implementation: MethodMisuse naming the method and the parameter.
class MethodArgs
{
public:
    // An out value of a reply, by parameter name.
    struct Out
    {
        QStringView name;
        RpcValue value;
    };

    // values holds one entry per declared position, out positions null; both must outlive this.
    MethodArgs(const ServerMethodInfo &method, const QList<RpcValue> &values) : m_method(method), m_values(values) {}

    const ServerMethodInfo &method() const { return m_method; }
    const QList<RpcValue> &values() const { return m_values; }

    // label names the value in the error texts the caller sees; the parameter name when empty.
    qint32 int32(QStringView name, QStringView label = {}) const;
    // A finite double within [minimum, maximum].
    double number(QStringView name, double minimum, double maximum, QStringView label = {}) const;
    // Null reads as an empty text.
    QString text(QStringView name, int maxLength, QStringView label = {}) const;
    // The session record the client sends with a call.
    TSonucBilgisi session(QStringView name) const;
    // The value as it came, whatever its kind.
    const RpcValue &value(QStringView name) const;

    // One value per position: the result in its place, the out values given by name, null elsewhere.
    QList<RpcValue> reply(const RpcValue &result, const QList<Out> &out = {}) const;
    // The same for a method without a result.
    QList<RpcValue> reply() const;

private:
    // The position of the in parameter name; kind, when given, must be its declared kind.
    int inPosition(QStringView name, std::optional<RpcKind> kind) const;
    const RpcValue &at(QStringView name, std::optional<RpcKind> kind, QStringView label) const;
    QList<RpcValue> nulls() const;

    const ServerMethodInfo &m_method;
    const QList<RpcValue> &m_values;
    mutable QString m_sessionName;
    mutable std::shared_ptr<const TSonucBilgisi> m_session;
};
