#pragma once

#include "storage/UserStore.h"

class TSonucBilgisi;
class Storage;

// Who is calling, as far as the server can tell from the session record the client sends: the
// registered user of the record's computer identity, whose password the record must carry, and
// the account the call acts for.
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

// Users of types 1 and 2 work for the distributor and may act for any existing account; others
// only for their own. Throws MethodError otherwise.
Caller resolve(Storage &storage, const TSonucBilgisi &session, int accountId);

// The account must exist. Throws MethodError.
void requireAccount(Storage &storage, int accountId);

} // namespace CallerCheck
