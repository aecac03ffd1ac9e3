#include "methods/AttemptLimiter.h"
#include "methods/Guarded.h"
#include "methods/StandinMethods.h"
#include "records/RecordJson.h"
#include "records/TSonucBilgisi.h"
#include "storage/Storage.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxIdentityLength = 200;
// Identities a client address may ask for without success, per window, before it is refused.
constexpr int unknownIdentitiesAllowed = 10;
constexpr qint64 unknownIdentityWindowMs = 10 * 60 * 1000;

// The record registered for a computer. An unknown computer gets an empty record with Varmi false,
// which sends the client to the request form.
TSonucBilgisi sessionFor(const std::optional<SessionUser> &user, const QString &machineId, const QString &peer)
{
    TSonucBilgisi record;
    record.setBILGISAYARID(machineId);
    record.setDisip(peer);
    if (!user)
        return record;
    record.setVarmi(true);
    record.setSirano(user->id);
    record.setADI(user->name);
    record.setSIFRE(user->password);
    record.setAKTIF(user->active ? 1 : 0);
    record.setKullanicimail(user->mail);
    record.setMusteriTipi(user->customerType);
    record.setVersion(user->clientVersion);
    record.setCARINO(user->accountId);
    record.setcarikod(user->accountCode);
    record.setCariAdi(user->accountName);
    record.setSaticiNo(user->representativeId);
    record.setSaticiAdi(user->representativeName);
    record.setSaticiTelefon(user->representativePhone);
    record.setSaticiMail(user->representativeMail);
    return record;
}

} // namespace

void registerLoginMethods(MethodRegistry &registry, Storage &storage)
{
    // The record carries the password of the identity asked for: guessing identities from one
    // address is cut short.
    auto limiter = std::make_shared<AttemptLimiter>(unknownIdentitiesAllowed, unknownIdentityWindowMs);
    registry.add(u"BuyukGetir", guarded([&storage, limiter](const MethodArgs &args, const CallContext &c) {
                     const QString machineId = args.text(u"idsi", maxIdentityLength);
                     if (!limiter->allowed(c.peer)) {
                         qWarning().noquote() << u"tanınmayan kimlik denemeleri sınırı aşıldı; adres reddedildi:"_s
                                              << c.peer.toString() << u"kimlik"_s << machineId;
                         throw MethodError(u"Bu adresten çok sayıda tanınmayan bilgisayar denendi; lütfen "
                                           "daha sonra tekrar deneyiniz."_s);
                     }
                     const std::optional<SessionUser> user =
                         machineId.trimmed().isEmpty() ? std::nullopt : storage.users().byMachine(machineId);
                     QString peer = c.peer.toString();
                     if (peer.startsWith(u"::ffff:"_s))
                         peer = peer.mid(7);
                     // The record carries the password: who asked for which one is worth a log line.
                     if (user)
                         qInfo().noquote() << u"oturum bilgisi verildi:"_s << user->name << u"kimlik"_s << machineId
                                           << u"adres"_s << peer;
                     else {
                         limiter->failed(c.peer);
                         qInfo().noquote() << u"kayıtsız bilgisayar:"_s << machineId << u"adres"_s << peer;
                     }
                     return args.reply(RpcValue::json(RecordJson::marshal(sessionFor(user, machineId, peer))));
                 }));
}
