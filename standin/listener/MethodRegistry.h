#pragma once

#include "listener/MethodArgs.h"
#include "listener/MethodError.h"
#include "platform/rpc/RpcValue.h"

#include <QHostAddress>
#include <QList>
#include <QStringView>

#include <functional>
#include <memory>
#include <stdexcept>

struct ServerMethodInfo;
struct SessionUser;

// Facts about the call that an implementation may need besides its arguments.
struct CallContext
{
    QHostAddress peer;
    // The session token the connection's greeting carried; empty when it carried none.
    QString token;
    // The signed-in user the token stands for, once the access check has found him; none before, and
    // for a call made without a token.
    std::shared_ptr<const SessionUser> user;
};

// An implementation reads the call's values through args and returns one value per position
// including the result at the end (in positions null), as args.reply() lays them out.
using MethodImpl = std::function<QList<RpcValue>(const MethodArgs &args, const CallContext &context)>;

// A registration the method catalogue does not allow. The server must not start with it.
class RegistrationError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// The implemented methods, each held against its entry of the method catalogue; a catalogue method
// without an implementation answers error 6.
class MethodRegistry
{
public:
    MethodRegistry();

    // Throws RegistrationError when the catalogue has no such method or it is registered already.
    void add(QStringView method, MethodImpl impl) { put(method, std::move(impl), false); }
    // Puts impl in place of a registered method's implementation, for a caller that wraps or stands
    // in for it; throws RegistrationError when the method is not registered.
    void replace(QStringView method, MethodImpl impl) { put(method, std::move(impl), true); }

    const MethodImpl *find(const ServerMethodInfo &method) const;
    const MethodImpl *find(QStringView method) const;

private:
    void put(QStringView method, MethodImpl impl, bool replacing);

    QList<MethodImpl> m_impls; // by catalogue slot; empty where not implemented
};
