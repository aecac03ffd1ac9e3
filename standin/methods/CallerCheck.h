#pragma once

#include "storage/CallbackNotice.h"
#include "storage/CustomerStore.h"
#include "storage/UserStore.h"

#include <optional>
#include <utility>

class TSonucBilgisi;
class Storage;
struct CallContext;

// Who is calling: the user the call's session token stands for, or, from an old client let in
// without one, the registered user of the record's computer identity, whose password the record
// must carry (checked against its hash; a new wrong one counts as a failed sign-in); and the account
// the call acts for.
struct Caller
{
    SessionUser user;
    int accountId = 0;
    // The customer type that decides prices and campaigns: the type of the account the call acts
    // for (as in the lists asked for by account number alone), or 4 when the caller is of type 4.
    // Staff acting for an account see what its own users see.
    int priceType = 3;
};

namespace CallerCheck {

// Users of type 1 work for the distributor and may act for any existing account; representatives
// (type 2) for their own account and the accounts assigned to them; others only for their own.
// Throws MethodError otherwise.
Caller resolve(Storage &storage, const CallContext &context, const TSonucBilgisi &session, int accountId);

// The caller as resolve() finds him, who must be of the distributor's staff (type 1 or 2), and the
// accounts he may act for. Throws MethodError.
std::pair<SessionUser, CustomerStore::Scope> staff(Storage &storage, const CallContext &context,
                                                   const TSonucBilgisi &session);

// The accounts a staff user may act for: every account for type 1, the assigned ones and his own
// for type 2.
CustomerStore::Scope scopeOf(const SessionUser &user);

// Whether the user may act for the account: management for any, a representative for those of his
// scope, anybody else for his own alone.
bool reaches(Storage &storage, const SessionUser &user, int accountId);

// Who subscribes to the callback channel, acting for an account (0: his own): the user of the
// session token, or where old clients are let in without one (legacyLogin) the computer's user; and
// the account if he may act for it (as resolve() decides), else his own. nullopt for a subscriber
// nobody can tell: he hears only what goes to everybody. Throws StorageError.
std::optional<CallbackSubscriber> subscriber(Storage &storage, const QString &machine, int accountId,
                                             const QString &token, bool legacyLogin);

// The account must exist. Throws MethodError.
void requireAccount(Storage &storage, int accountId);

} // namespace CallerCheck
