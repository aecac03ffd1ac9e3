#include "methods/CallerCheck.h"

#include "listener/MethodError.h"
#include "records/TSonucBilgisi.h"
#include "storage/Storage.h"

using namespace Qt::StringLiterals;

Caller CallerCheck::resolve(Storage &storage, const TSonucBilgisi &session, int accountId)
{
    const std::optional<SessionUser> user = storage.users().byMachine(session.BILGISAYARID());
    if (!user)
        throw MethodError(u"Bu bilgisayar sistemde kayıtlı değil."_s);
    if (user->password != session.SIFRE())
        throw MethodError(u"Oturum bilgisi geçersiz; lütfen yeniden giriş yapınız."_s);
    if (!user->active)
        throw MethodError(u"Kullanıcı hesabı aktif değil."_s);
    if (user->customerType != 1 && user->customerType != 2 && accountId != user->accountId)
        throw MethodError(u"Bu cari hesap için yetkiniz yok."_s);
    const std::optional<Account> account = storage.users().account(accountId);
    if (!account)
        throw MethodError(u"Cari hesap bulunamadı: %1"_s.arg(accountId));
    return Caller{*user, accountId, user->customerType == 4 ? 4 : account->customerType};
}

void CallerCheck::requireAccount(Storage &storage, int accountId)
{
    if (!storage.users().account(accountId))
        throw MethodError(u"Cari hesap bulunamadı: %1"_s.arg(accountId));
}
