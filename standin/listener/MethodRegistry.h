#pragma once

#include "platform/rpc/RpcValue.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

// Facts about the call that an implementation may need besides its arguments.
struct CallContext
{
    QHostAddress peer;
};

// Raised by a method implementation; answered as error 5 with this text.
class MethodError : public std::runtime_error
{
public:
    explicit MethodError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// An implementation receives one value per declared parameter position (out positions null) and
// returns one value per position including the result at the end (in positions null).
using MethodImpl = std::function<QList<RpcValue>(const QList<RpcValue> &args, const CallContext &context)>;

// Implemented methods by name; a method of the catalogue without an entry answers error 6.
class MethodRegistry
{
public:
    void add(const QString &method, MethodImpl impl) { m_impls.insert(method, std::move(impl)); }
    const MethodImpl *find(const QString &method) const
    {
        auto it = m_impls.constFind(method);
        return it == m_impls.constEnd() ? nullptr : &it.value();
    }

private:
    QHash<QString, MethodImpl> m_impls;
};
