/*
 * Decides, for each server method, who may call it and which of its arguments must point into the
 * caller's own accounts, then wraps the registered implementations so these checks run before
 * every call. The rules table names a method, an Access level and a list of NamedArgument entries.
 * At registration, applyAccessRules requires every catalogue method to have a rule and every named
 * parameter to be one of that method's input parameters, then swaps in the checked implementation.
 * At call time the wrapper resolves the session user and applies the Staff limit. It then turns
 * each named argument into an account and refuses the call when CallerCheck::reaches rejects that
 * account.
 */
#include "methods/AccessRules.h"

#include "listener/MethodRegistry.h"
#include "methods/CallerCheck.h"
#include "methods/Guarded.h"
#include "server/ServerMethodCatalogue.h"
#include "storage/Storage.h"

#include <QDebug>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Short aliases keep the rules table readable.
constexpr Access Open = Access::Open;
constexpr Access SignedIn = Access::SignedIn;
constexpr Access Staff = Access::Staff;

// Each helper pairs a parameter name with the kind of thing its value identifies; namedAccount
// later turns that pair into an account number.
NamedArgument account(QStringView parameter)
{
    return {parameter, Named::Account};
}
NamedArgument session(QStringView parameter)
{
    return {parameter, Named::Session};
}
NamedArgument order(QStringView parameter)
{
    return {parameter, Named::Order};
}
NamedArgument orderLine(QStringView parameter)
{
    return {parameter, Named::OrderLine};
}
NamedArgument basketLine(QStringView parameter)
{
    return {parameter, Named::BasketLine};
}
NamedArgument invoice(QStringView parameter)
{
    return {parameter, Named::Invoice};
}
NamedArgument collection(QStringView parameter)
{
    return {parameter, Named::Collection};
}
NamedArgument cardPayment(QStringView parameter)
{
    return {parameter, Named::CardPayment};
}
NamedArgument machine(QStringView parameter)
{
    return {parameter, Named::Machine};
}

// Open: what a client needs before it has signed in (the greeting's echo methods, the record of
// its computer, the sign-in and sign-out, the update download) and what a computer nobody
// registered sends (the request form, a forgotten password). Everything else needs a sign-in,
// the distributor's published content too: a dealer's client is signed in when it shows it.
const QList<AccessRule> rules = {
    {u"DSServerModuleCreate", Open, {}},
    {u"EchoString", Open, {}},
    {u"ReverseString", Open, {}},
    {u"StokAra", SignedIn, {account(u"carino")}},
    {u"SepetVer", SignedIn, {account(u"carino")}},
    {u"SepetVer2", SignedIn, {account(u"carino")}},
    {u"OncekiSiparisler", SignedIn, {account(u"carino")}},
    {u"OncekiSiparisler2", SignedIn, {account(u"carino")}},
    {u"CariEkstreVer", SignedIn, {account(u"carino")}},
    {u"CariEkstreVer2", SignedIn, {account(u"carino")}},
    {u"CariEkstreVer2Baslik", SignedIn, {account(u"carino")}},
    {u"YenilerVer", SignedIn, {account(u"carino")}},
    {u"ArvenYenilerVer", SignedIn, {account(u"carino")}},
    {u"YenilerVerMobile", SignedIn, {account(u"carino")}},
    {u"KampanyaliVer", SignedIn, {account(u"cario")}},
    {u"KampanyaliVer2", SignedIn, {account(u"cario")}},
    {u"ArvenKampanyaliVer", SignedIn, {account(u"cario")}},
    {u"KampanyaliVermMobil", SignedIn, {account(u"cario")}},
    {u"DuyuruVer", SignedIn, {}},
    {u"DuyuruVer2", SignedIn, {}},
    {u"BakiyelerVer", SignedIn, {account(u"carino")}},
    {u"BakiyelerVer2", SignedIn, {account(u"carino")}},
    {u"BuyukGetir", Open, {}},
    {u"ResimVer5", SignedIn, {}},
    {u"SAnalPosPdfVer", SignedIn, {cardPayment(u"sirano")}},
    {u"ResimVer6", SignedIn, {}},
    {u"StokAraTesmir", SignedIn, {session(u"bilgi")}},
    {u"StokAraGetir", SignedIn, {session(u"bilgi")}},
    {u"StokAraFerdal2", SignedIn, {session(u"bilgi")}},
    {u"YenilerVer2", SignedIn, {account(u"carino")}},
    {u"Tunvar", SignedIn, {session(u"bilgi")}},
    {u"StokAraArven", SignedIn, {session(u"bilgi")}},
    {u"StokAraFerdal", SignedIn, {session(u"bilgi")}},
    {u"TeslimVer", SignedIn, {}},
    {u"KargoVer", SignedIn, {}},
    {u"KargolarVer", SignedIn, {}},
    {u"SepetEkle", SignedIn, {session(u"bilgim"), account(u"carino")}},
    {u"SepetEkle2", SignedIn, {session(u"bilgim"), account(u"carino")}},
    {u"SepetGuncelle", SignedIn, {session(u"bilgim"), account(u"carino"), basketLine(u"_sepetsirano")}},
    {u"SepetGuncelle2", SignedIn, {session(u"bilgim"), account(u"carino"), basketLine(u"_sepetsirano")}},
    {u"SepetHepsiniSil", SignedIn, {session(u"bilgi")}},
    {u"CikisGonder", SignedIn, {session(u"bilgi")}},
    {u"SepetSatirSil", SignedIn, {session(u"bilgi"), basketLine(u"satirno")}},
    {u"SiparisKaydet", SignedIn, {session(u"BB"), account(u"_carino")}},
    {u"Oncekiler", SignedIn, {account(u"carino")}},
    {u"SiparisAyrintisi", SignedIn, {account(u"carino"), order(u"idnosu")}},
    {u"SiparisAyrintisi2", SignedIn, {account(u"carino"), order(u"idnosu")}},
    {u"FaturaGetir", SignedIn, {account(u"carino"), invoice(u"idnosu")}},
    {u"FaturaAltGetir", SignedIn, {invoice(u"idnosu")}},
    {u"Tahsilat", SignedIn, {collection(u"idnosu")}},
    {u"SanalposSiranoVer", SignedIn, {collection(u"idnosu")}},
    {u"BakiyeDuzenle", SignedIn, {session(u"k"), orderLine(u"siparissirano")}},
    {u"BakiyeDegistir", SignedIn, {session(u"k"), orderLine(u"siparissirano")}},
    {u"BakiyeFiyatDegistir", Staff, {session(u"k"), orderLine(u"siparissirano")}},
    {u"SiparisAytintisiDip", SignedIn, {account(u"carino"), order(u"siranosu")}},
    {u"CariAra", Staff, {session(u"bil")}},
    {u"SepetSayisi", Staff, {session(u"bil")}},
    {u"TusSonuclariVer", Staff, {session(u"bil")}},
    {u"CariSepetVer", Staff, {session(u"bil")}},
    {u"DosyaIndir", Open, {}},
    {u"BelgeIndir", SignedIn, {}},
    {u"BelgeIndir2", SignedIn, {session(u"bilgi")}},
    {u"KayanYaziGetir", SignedIn, {}},
    {u"BannerResimVer", SignedIn, {}},
    {u"BannerResimVer2", SignedIn, {}},
    {u"BannerResimVer3", SignedIn, {}},
    {u"RaporGetir", Staff, {account(u"carino")}},
    {u"KurlariAl", SignedIn, {}},
    {u"BalonGetir", SignedIn, {session(u"bil")}},
    {u"TumSiparislerVer", SignedIn, {account(u"carino")}},
    {u"SepetSecimGuncelle", SignedIn, {basketLine(u"sirano")}},
    {u"MobilStokara", SignedIn, {session(u"bilgi")}},
    {u"MobilStokNoAra", SignedIn, {session(u"bilgi")}},
    {u"SepetMobilVer", SignedIn, {account(u"carino")}},
    {u"MailGonserCari", Open, {}},
    {u"MailGonserCariNormal", SignedIn, {machine(u"idsi")}},
    {u"MobilCariBilgisiGetir", SignedIn, {machine(u"_idsi")}},
    {u"AcilisReklamAdet", SignedIn, {}},
    {u"AcilisREklamVer", SignedIn, {}},
    {u"AcilisEkranlarVer", SignedIn, {}},
    {u"AcilisEkranlarVer2", SignedIn, {}},
    {u"MobilStokaraGeri", SignedIn, {session(u"bilgi")}},
    {u"MobilStokaraAdimli", SignedIn, {session(u"bilgi")}},
    {u"DepartmanlariGetir", SignedIn, {}},
    {u"ArvendeAra", SignedIn, {}},
    {u"DosyaListesi", SignedIn, {}},
    {u"DosyaListesi2", SignedIn, {}},
    {u"AcilisEkranlariVerData", SignedIn, {}},
    {u"BuyukResimVer", SignedIn, {}},
    {u"HttpResimVer", SignedIn, {}},
    {u"KucukResimVer", SignedIn, {}},
    {u"SifremiUnuttum", Open, {}},
    {u"BalonGetir2", SignedIn, {account(u"carino")}},
    {u"MobilSiparisKaydet", SignedIn, {order(u"idnosu")}},
    {u"RaporAlinanSiparisler", Staff, {session(u"bilgi")}},
    {u"RaporEnCokSatilanStoklar", Staff, {session(u"bilgi")}},
    {u"CariDurumVer", SignedIn, {account(u"carino")}},
    {u"AramaGonderAl", SignedIn, {session(u"b")}},
    {u"CarileriVer", Staff, {}},
    {u"VedoraVer", SignedIn, {}},
    {u"SiparisAlinirmi", SignedIn, {account(u"carino")}},
    {u"CariVadeGunGecmismiBul", SignedIn, {account(u"carino")}},
    {u"HizliSiparisCoz", SignedIn, {session(u"bilgi")}},
    {u"HizliSepetEkle", SignedIn, {session(u"bilgi")}},
    {u"MuadilleriVer", SignedIn, {session(u"bilgi")}},
    {u"HizliSepetEkle2", SignedIn, {session(u"bilgi")}},
    {u"OturumAc", Open, {}},
    {u"OturumKapat", Open, {}},
};

// What each kind of argument is refused with when it lies outside the caller's accounts, and where
// the account of a numbered thing is found.
struct NamedKind
{
    Named what;
    // Set for kinds whose value numbers a stored thing, so that OwnerStore can look up the owning
    // account. Empty for kinds that are themselves an account number, a session or a machine.
    std::optional<OwnerStore::Kind> owned;
    QStringView outOfReach;
};

const NamedKind namedKinds[] = {
    {Named::Account, std::nullopt, u"Bu cari hesap için yetkiniz yok; işlem yapılmadı."},
    {Named::Session, std::nullopt, u"Bu cari hesap için yetkiniz yok; işlem yapılmadı."},
    {Named::Order, OwnerStore::Kind::Order, u"Bu sipariş sizin cari hesaplarınıza ait değil; işlem yapılmadı."},
    {Named::OrderLine, OwnerStore::Kind::OrderLine,
     u"Bu sipariş satırı sizin cari hesaplarınıza ait değil; işlem yapılmadı."},
    {Named::BasketLine, OwnerStore::Kind::BasketLine,
     u"Bu sepet satırı sizin cari hesaplarınıza ait değil; işlem yapılmadı."},
    {Named::Invoice, OwnerStore::Kind::Invoice, u"Bu fatura sizin cari hesaplarınıza ait değil; işlem yapılmadı."},
    {Named::Collection, OwnerStore::Kind::Collection,
     u"Bu tahsilat sizin cari hesaplarınıza ait değil; işlem yapılmadı."},
    {Named::CardPayment, OwnerStore::Kind::CardPayment,
     u"Bu makbuz sizin cari hesaplarınıza ait değil; işlem yapılmadı."},
    {Named::Machine, std::nullopt, u"Bu bilgisayar sizin cari hesaplarınıza kayıtlı değil; işlem yapılmadı."},
};

const NamedKind &kindOf(Named what)
{
    // The search result is dereferenced without a check, so every Named value that the helpers
    // above produce must have an entry in namedKinds; all nine do.
    return *std::find_if(std::begin(namedKinds), std::end(namedKinds),
                         [what](const NamedKind &k) { return k.what == what; });
}

// The account the argument names; nullopt when it names none (account 0, a number of nothing):
// the method then answers as it does for what does not exist.
std::optional<int> namedAccount(Storage &storage, const MethodArgs &args, const NamedArgument &argument)
{
    switch (argument.what) {
    case Named::Session: {
        // The account comes from CARINO() of the session argument. Zero means no account, so the
        // argument goes unchecked.
        const int accountId = args.session(argument.parameter).CARINO();
        return accountId == 0 ? std::nullopt : std::optional(accountId);
    }
    case Named::Machine:
        // OwnerStore decides the account for the machine text; an empty result skips the check,
        // like account 0.
        return storage.owners().accountOfMachine(args.text(argument.parameter, 200));
    case Named::Account: {
        // Most methods take the account as a number; one old search takes it as text.
        const RpcValue &value = args.value(argument.parameter);
        // A text value is trimmed and parsed: " 42 " gives 42, while non-numeric text gives 0 and
        // therefore no account.
        const int accountId =
            value.kind == RpcValue::Kind::Text ? value.text.trimmed().toInt() : args.int32(argument.parameter);
        return accountId == 0 ? std::nullopt : std::optional(accountId);
    }
    default:
        // Reached by Order, OrderLine, BasketLine, Invoice, Collection and CardPayment, each of
        // which has an owned store kind in namedKinds. For example, an order number becomes the
        // account that owns that order.
        return storage.owners().accountOf(*kindOf(argument.what).owned, args.int32(argument.parameter));
    }
}

SessionUser signedInUser(Storage &storage, const QString &token)
{
    // A token with no user and an inactive user are refused with different messages, before any
    // rule is checked.
    const std::optional<SessionUser> user = storage.signedInUser(token);
    if (!user)
        throw MethodError(u"Oturumunuz sona erdi; lütfen programı yeniden açıp giriş yapınız."_s);
    if (!user->active)
        throw MethodError(u"Kullanıcı hesabı aktif değil."_s);
    return *user;
}

MethodImpl checked(const AccessRule &rule, MethodImpl impl, Storage &storage, bool legacyLogin)
{
    // The wrapper holds references to rule and storage. rule points into the static rules list,
    // and storage must outlive the registry that keeps this method.
    return guarded([&rule, impl = std::move(impl), &storage, legacyLogin](const MethodArgs &args,
                                                                          const CallContext &context) {
        // Open methods run with no token check and no user lookup.
        if (rule.access == Access::Open)
            return impl(args, context);
        // A call without a token passes only when legacyLogin is on, and then runs with no user
        // and no argument checks.
        if (context.token.isEmpty()) {
            if (legacyLogin)
                return impl(args, context);
            throw MethodError(u"Bu işlem için oturum açmanız gerekiyor; lütfen programı yeniden açıp giriş "
                              "yapınız."_s);
        }
        const auto user = std::make_shared<const SessionUser>(signedInUser(storage, context.token));
        // Only customer types 1 and 2 reach Staff methods; any other signed-in user is refused
        // here, before the argument checks.
        if (rule.access == Access::Staff && user->customerType != 1 && user->customerType != 2)
            throw MethodError(u"Bu işlem yalnızca dağıtıcının yetkili kullanıcılarına açıktır."_s);
        for (const NamedArgument &argument : rule.arguments) {
            const std::optional<int> accountId = namedAccount(storage, args, argument);
            // An argument that names no account passes, as does one inside the accounts the user
            // reaches.
            if (!accountId || CallerCheck::reaches(storage, *user, *accountId))
                continue;
            // An account that does not exist is nobody's: the method says it is not found.
            const bool accountNumber = argument.what == Named::Account || argument.what == Named::Session;
            if (accountNumber && !storage.users().account(*accountId))
                continue;
            // Each refusal is logged with the method, parameter, account, user name and peer
            // address before the kind-specific message is thrown.
            qWarning().noquote() << u"yetkisiz istek reddedildi:"_s << rule.method << argument.parameter << u"cari"_s
                                 << *accountId << u"kullanıcı"_s << user->name << u"adres"_s << context.peer.toString();
            // The first refused argument ends the call; later arguments are not checked.
            throw MethodError(kindOf(argument.what).outOfReach.toString());
        }
        // The implementation receives a copy of the context that carries the signed-in user, so it
        // can tell who called without a second lookup.
        CallContext signedIn = context;
        signedIn.user = user;
        return impl(args, signedIn);
    });
}

} // namespace

const QList<AccessRule> &accessRules()
{
    return rules;
}

const AccessRule *accessRule(QStringView method)
{
    // This is a linear search over the table. The returned pointer stays valid for the whole run,
    // because rules is a namespace-level constant.
    for (const AccessRule &rule : rules)
        if (rule.method == method)
            return &rule;
    return nullptr;
}

void applyAccessRules(MethodRegistry &registry, Storage &storage, bool legacyLogin)
{
    const ServerMethodCatalogue &catalogue = ServerMethodCatalogue::instance();
    // The catalogue's base methods and its extensions go through the same checks.
    for (const QList<ServerMethodInfo> *methods : {&catalogue.methods(), &catalogue.extensions()}) {
        for (const ServerMethodInfo &method : *methods) {
            const AccessRule *rule = accessRule(method.name);
            // A catalogue method without a rule stops registration with an error that names the
            // method.
            if (!rule)
                throw RegistrationError(u"method \"%1\" has no access rule"_s.arg(method.name).toStdString());
            // Each named parameter must be an In parameter of the method. A misspelt name in the
            // table, such as "carino" for a method that takes "cario", is caught here rather than
            // at call time.
            for (const NamedArgument &argument : rule->arguments) {
                const auto declared =
                    std::find_if(method.params.cbegin(), method.params.cend(), [&](const RpcParam &p) {
                        return p.name == argument.parameter && p.direction == RpcDirection::In;
                    });
                if (declared == method.params.cend())
                    throw RegistrationError(u"the access rule of \"%1\" names \"%2\", which it does not take"_s
                                                .arg(method.name, argument.parameter)
                                                .toStdString());
            }
            // Catalogue methods with no implementation in the registry are left alone; only
            // registered ones are wrapped.
            if (const MethodImpl *impl = registry.find(method))
                registry.replace(method.name, checked(*rule, *impl, storage, legacyLogin));
        }
    }
}
