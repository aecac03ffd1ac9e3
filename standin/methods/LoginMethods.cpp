#include "methods/AttemptLimiter.h"
#include "methods/Guarded.h"
#include "methods/SignInText.h"
#include "methods/StandinMethods.h"
#include "platform/table/SearchFold.h"
#include "records/RecordJson.h"
#include "records/TSonucBilgisi.h"
#include "storage/Storage.h"

#include <QDebug>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxIdentityLength = 200;
constexpr int maxNameLength = 100;
constexpr int maxPasswordLength = 200;
constexpr int maxTokenLength = 100;
// Identities a client address may ask for without success, per window, before it is refused.
constexpr int unknownIdentitiesAllowed = 10;
constexpr qint64 unknownIdentityWindowMs = 10 * 60 * 1000;

QString peerText(const QHostAddress &address)
{
    QString peer = address.toString();
    if (peer.startsWith(u"::ffff:"_s))
        peer = peer.mid(7);
    return peer;
}

// The record registered for a computer, without its password. An unknown computer gets an empty
// record with Varmi false, which sends the client to the request form.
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

// The user registered for a computer identity. Guessing identities from one address is cut short:
// a known identity tells whom the computer belongs to.
class Registered
{
public:
    explicit Registered(Storage &storage)
        : m_storage(storage),
          m_limiter(std::make_shared<AttemptLimiter>(unknownIdentitiesAllowed, unknownIdentityWindowMs))
    {
    }

    std::optional<SessionUser> find(const QString &machineId, const CallContext &c) const
    {
        if (!m_limiter->allowed(c.peer)) {
            qWarning().noquote() << u"tanınmayan kimlik denemeleri sınırı aşıldı; adres reddedildi:"_s
                                 << c.peer.toString() << u"kimlik"_s << machineId;
            throw MethodError(u"Bu adresten çok sayıda tanınmayan bilgisayar denendi; lütfen "
                              "daha sonra tekrar deneyiniz."_s);
        }
        std::optional<SessionUser> user =
            machineId.trimmed().isEmpty() ? std::nullopt : m_storage.users().byMachine(machineId);
        if (!user) {
            m_limiter->failed(c.peer);
            qInfo().noquote() << u"kayıtsız bilgisayar:"_s << machineId << u"adres"_s << peerText(c.peer);
        }
        return user;
    }

private:
    Storage &m_storage;
    std::shared_ptr<AttemptLimiter> m_limiter;
};

} // namespace

void registerLoginMethods(MethodRegistry &registry, Storage &storage, bool legacyLogin)
{
    const auto registered = std::make_shared<Registered>(storage);

    // Without the legacy mode the record comes without its password: the client proves it with
    // OturumAc. With it, old clients, which compare the password themselves, get the plain copy the
    // database keeps for them.
    registry.add(u"BuyukGetir",
                 guarded([&storage, registered, legacyLogin](const MethodArgs &args, const CallContext &c) {
                     const QString machineId = args.text(u"idsi", maxIdentityLength);
                     const std::optional<SessionUser> user = registered->find(machineId, c);
                     const QString peer = peerText(c.peer);
                     TSonucBilgisi record = sessionFor(user, machineId, peer);
                     if (user && legacyLogin) {
                         record.setSIFRE(storage.users().legacyPassword(user->id).value_or(QString()));
                         // The record carries a password: who asked for which one is worth a log line.
                         qInfo().noquote() << u"oturum bilgisi şifresiyle verildi (eski giriş):"_s << user->name
                                           << u"kimlik"_s << machineId << u"adres"_s << peer;
                     }
                     return args.reply(RpcValue::json(RecordJson::marshal(record)));
                 }));

    // The typed name and password checked on the server. A wrong pair and a locked user or address
    // are refused with a text for the user (error 5); an inactive user with the right password gets
    // the record (AKTIF 0) and no session.
    registry.add(u"OturumAc", guarded([&storage, registered](const MethodArgs &args, const CallContext &c) {
                     const QString machineId = args.text(u"idsi", maxIdentityLength);
                     const QString name = args.text(u"adi", maxNameLength, u"Kullanıcı adı");
                     const QString password = args.text(u"sifre", maxPasswordLength, u"Şifre");
                     const QString peer = peerText(c.peer);
                     const std::optional<SessionUser> user = registered->find(machineId, c);
                     if (!user)
                         return args.reply(RpcValue::json(RecordJson::marshal(sessionFor(user, machineId, peer))),
                                           {{u"anahtar", RpcValue::fromText(QString())}});
                     SessionStore &sessions = storage.sessions();
                     if (const std::optional<qint64> until = sessions.lockedUntil(user->id, peer))
                         throw MethodError(SignInText::locked(*until));
                     if (!sameUserName(user->name, name) || !storage.users().checkPassword(*user, password)) {
                         sessions.failed(user->id, peer);
                         qWarning().noquote()
                             << u"hatalı giriş:"_s << user->name << u"kimlik"_s << machineId << u"adres"_s << peer;
                         // The failure that locks says so at once.
                         if (const std::optional<qint64> until = sessions.lockedUntil(user->id, peer))
                             throw MethodError(SignInText::locked(*until));
                         throw MethodError(SignInText::wrongPassword());
                     }
                     sessions.succeeded(user->id);
                     const QString token = user->active ? sessions.start(user->id, peer) : QString();
                     qInfo().noquote() << (user->active ? u"oturum açıldı:"_s : u"aktif olmayan kullanıcı:"_s)
                                       << user->name << u"kimlik"_s << machineId << u"adres"_s << peer;
                     return args.reply(RpcValue::json(RecordJson::marshal(sessionFor(user, machineId, peer))),
                                       {{u"anahtar", RpcValue::fromText(token)}});
                 }));

    // Ends the session of a token; an unknown or ended one is no error, as the client ends its
    // session on the way out without waiting to hear.
    registry.add(u"OturumKapat", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const QString token = args.text(u"anahtar", maxTokenLength);
                     return args.reply(RpcValue::boolean(!token.isEmpty() && storage.sessions().end(token)));
                 }));
}
