/*
 * Converts target kinds to and from their stored names and decides whether a subscriber receives a
 * notification: any subscriber receives All, while Account and User targets reach only a
 * subscriber whose matching field is non-empty and equal, the user compared without case.
 */
#include "storage/CallbackNotice.h"

using namespace Qt::StringLiterals;

QString CallbackTarget::kindName(Kind kind)
{
    switch (kind) {
    case Kind::All:
        return u"all"_s;
    case Kind::Account:
        return u"account"_s;
    case Kind::User:
        return u"user"_s;
    }
    return u"all"_s;
}

// An unknown name returns false and leaves *kind untouched.
bool CallbackTarget::kindFromName(const QString &name, Kind *kind)
{
    for (Kind candidate : {Kind::All, Kind::Account, Kind::User}) {
        if (kindName(candidate) == name) {
            *kind = candidate;
            return true;
        }
    }
    return false;
}

bool CallbackSubscriber::matches(const CallbackTarget &target) const
{
    switch (target.kind) {
    case CallbackTarget::Kind::All:
        return true;
    case CallbackTarget::Kind::Account:
        return !account.isEmpty() && account == target.value;
    case CallbackTarget::Kind::User:
        // Login names are typed in any case and stored upper-cased.
        return !user.isEmpty() && user.compare(target.value, Qt::CaseInsensitive) == 0;
    }
    return false;
}
