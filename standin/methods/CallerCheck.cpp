/*
 * Decides who a call runs as and which accounts he may act for. registeredUser takes the user the
 * access rule already found from the session token, or else the record's computer identity and
 * password. resolve, staff and subscriber build on that user with the type rules: type 1 reaches
 * every account, type 2 its scope through CustomerStore, and other types only their own.
 */
#include "methods/CallerCheck.h"

#include "listener/MethodError.h"
#include "listener/MethodRegistry.h"
#include "methods/SignInText.h"
#include "records/TSonucBilgisi.h"
#include "storage/Storage.h"

using namespace Qt::StringLiterals;

namespace {

SessionUser registeredUser(Storage &storage, const CallContext &context, const TSonucBilgisi &session)
{
    // Found and checked by the access rule already.
    if (context.user)
        return *context.user;
    // Without a token the record's computer identity names the user; an unknown machine is refused
    // before any password check.
    const std::optional<SessionUser> user = storage.users().byMachine(session.BILGISAYARID());
    if (!user)
        throw MethodError(u"Bu bilgisayar sistemde kayıtlı değil."_s);
    const QString invalid = u"Oturum bilgisi geçersiz; lütfen yeniden giriş yapınız."_s;
    // When knownPassword has an answer, neither the hash check nor the lockout is consulted; only
    // nullopt leads to the full check below.
    if (const std::optional<bool> known = storage.users().knownPassword(*user, session.SIFRE())) {
        // A client still sending a password that was changed under it counts once, not per call.
        if (!*known)
            throw MethodError(invalid);
    } else {
        // A password not seen before is a guess as good as a sign-in: it meets the same limit.
        if (const std::optional<qint64> until = storage.sessions().lockedUntil(user->id, QString()))
            throw MethodError(SignInText::locked(*until));
        if (!storage.users().checkPassword(*user, session.SIFRE())) {
            // The failure is recorded under the same user id and empty key that the lockout lookup
            // above reads.
            storage.sessions().failed(user->id, QString());
            throw MethodError(invalid);
        }
    }
    if (!user->active)
        throw MethodError(u"Kullanıcı hesabı aktif değil."_s);
    return *user;
}

} // namespace

CustomerStore::Scope CallerCheck::scopeOf(const SessionUser &user)
{
    // An empty scope for type 1; reaches and resolve decide type 1 without consulting it.
    if (user.customerType == 1)
        return {};
    // A representative without assigned accounts still has his own; -1 matches no representative.
    return {user.representativeId > 0 ? user.representativeId : -1, user.accountId};
}

bool CallerCheck::reaches(Storage &storage, const SessionUser &user, int accountId)
{
    if (user.customerType == 1)
        return true;
    if (user.customerType == 2)
        return storage.customers().covers(scopeOf(user), accountId);
    // Types other than 1 and 2, type 4 included, reach only their own account.
    return accountId == user.accountId;
}

std::pair<SessionUser, CustomerStore::Scope> CallerCheck::staff(Storage &storage, const CallContext &context,
                                                                const TSonucBilgisi &session)
{
    const SessionUser user = registeredUser(storage, context, session);
    if (user.customerType != 1 && user.customerType != 2)
        throw MethodError(u"Cari seçimi yalnızca satış temsilcilerine ve yöneticilere açıktır."_s);
    return {user, scopeOf(user)};
}

Caller CallerCheck::resolve(Storage &storage, const CallContext &context, const TSonucBilgisi &session, int accountId)
{
    const SessionUser user = registeredUser(storage, context, session);
    // Checked before the lookup, so a customer naming another account gets the permission error
    // whether or not that account exists.
    if (user.customerType != 1 && user.customerType != 2 && accountId != user.accountId)
        throw MethodError(u"Bu cari hesap için yetkiniz yok."_s);
    const std::optional<Account> account = storage.users().account(accountId);
    if (!account)
        throw MethodError(u"Cari hesap bulunamadı: %1"_s.arg(accountId));
    if (user.customerType == 2 && !storage.customers().covers(scopeOf(user), accountId))
        throw MethodError(u"Bu cari hesap size bağlı değil; bu cari için işlem yapamazsınız."_s);
    // The price type is 4 for a type 4 caller, otherwise the account's own type; a type 1 user
    // acting for a type 3 account gets type 3 prices.
    return Caller{user, accountId, user.customerType == 4 ? 4 : account->customerType};
}

std::optional<CallbackSubscriber> CallerCheck::subscriber(Storage &storage, const QString &machine, int accountId,
                                                          const QString &token, bool legacyLogin)
{
    std::optional<SessionUser> user;
    // A token decides the user; without one, the machine identity is used only when legacyLogin
    // allows it, and with neither the result is nullopt.
    if (!token.isEmpty()) {
        user = storage.signedInUser(token);
    } else if (legacyLogin) {
        user = storage.users().byMachine(machine);
    }
    if (!user || !user->active)
        return std::nullopt;
    CallbackSubscriber who{user->name, user->accountCode};
    // Account 0, his own account, or one he may not reach all keep his own account code instead of
    // failing.
    if (accountId == 0 || accountId == user->accountId || !reaches(storage, *user, accountId))
        return who;
    // An account that cannot be found also leaves his own code in place.
    if (const std::optional<Account> account = storage.users().account(accountId))
        who.account = account->code;
    return who;
}

void CallerCheck::requireAccount(Storage &storage, int accountId)
{
    if (!storage.users().account(accountId))
        throw MethodError(u"Cari hesap bulunamadı: %1"_s.arg(accountId));
}
