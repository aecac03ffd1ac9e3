/*
 * Holds one implementation per catalogue slot. put() finds the method's catalogue entry by name
 * and refuses an unknown name, a second add, a replacement of an empty slot and an empty
 * implementation, in that order, before storing into the slot. find() reads the slot back and
 * gives null where it is empty, and the name overload also gives null for a name the catalogue
 * lacks.
 */
#include "listener/MethodRegistry.h"

#include "server/ServerMethodCatalogue.h"

using namespace Qt::StringLiterals;

// One empty function per catalogue slot is created up front, so put() and find() index by slot and
// never grow the list.
MethodRegistry::MethodRegistry() : m_impls(ServerMethodCatalogue::SlotCount) {}

void MethodRegistry::put(QStringView method, MethodImpl impl, bool replacing)
{
    const auto refused = [method](const QString &why) {
        return RegistrationError(u"method \"%1\" %2"_s.arg(method, why).toStdString());
    };
    const ServerMethodInfo *info = ServerMethodCatalogue::instance().find(method);
    if (!info)
        throw refused(u"is not in the method catalogue"_s);
    MethodImpl &slot = m_impls[info->slot];
    // The add and replace checks come before the empty-implementation check, so a duplicate or
    // missing registration is reported even when impl is also empty.
    if (!replacing && slot)
        throw refused(u"is registered twice"_s);
    if (replacing && !slot)
        throw refused(u"is replaced but was never registered"_s);
    if (!impl)
        throw refused(u"is given no implementation"_s);
    slot = std::move(impl);
}

const MethodImpl *MethodRegistry::find(const ServerMethodInfo &method) const
{
    const MethodImpl &impl = m_impls.at(method.slot);
    return impl ? &impl : nullptr;
}

const MethodImpl *MethodRegistry::find(QStringView method) const
{
    const ServerMethodInfo *info = ServerMethodCatalogue::instance().find(method);
    return info ? find(*info) : nullptr;
}
