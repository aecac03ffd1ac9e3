/*
 * Registers the customer-account methods: search, lists by basket or order state, the basket
 * count, order totals per state and the account details of a registered computer. All but the last
 * pass the "bil" session through CallerCheck::staff first, and the scope it returns limits which
 * accounts storage hands back. MobilCariBilgisiGetir works from the computer identity alone.
 * Account lists go out as tables from CustomerTable::build, and single results go out as JSON
 * records.
 */
#include "listener/MethodRegistry.h"
#include "methods/CallerCheck.h"
#include "methods/CustomerTable.h"
#include "methods/Guarded.h"
#include "methods/StandinMethods.h"
#include "platform/table/SearchFold.h"
#include "records/RecordJson.h"
#include "records/TMobilCariBilgisi.h"
#include "records/TTusSonuclari.h"
#include "storage/SearchText.h"
#include "storage/Storage.h"

using namespace Qt::StringLiterals;

namespace {

// These limits go to args.text, which checks the parameter's length against them.
constexpr int maxSearchLength = 100;
constexpr int maxIdentityLength = 200;

// An account matches when every word of the search is found in its code, name, contact or town,
// letters folded the way the product search folds them (İ, I, ı, i alike).
bool matches(const CustomerAccount &account, const QStringList &words)
{
    // The five fields are joined with spaces into one folded text, so each word only needs to
    // occur somewhere in it.
    const QString haystack =
        searchFold(QStringList{account.code, account.name, account.contact, account.district, account.city}.join(u' '));
    // Each word is also tried against the code after SearchText::compact, so a word missing from
    // the joined text can still match there; an empty word list matches every account.
    const QString compactCode = SearchText::compact(account.code);
    for (const QString &word : words) {
        if (!haystack.contains(word) && !compactCode.contains(word))
            return false;
    }
    return true;
}

// Debit and credit come from the machine account, while the balance and all address and contact
// fields come from the linked customer account.
TMobilCariBilgisi details(const MachineAccount &m, const QString &machineId)
{
    const CustomerAccount &a = m.account;
    TMobilCariBilgisi r;
    r.setBILGISAYARID(machineId);
    r.setCARINO(a.id);
    r.setCARIKOD(a.code);
    r.setCARIADI(a.name);
    r.setADRES1(a.address1);
    r.setADRES2(a.address2);
    r.setILCE(a.district);
    r.setSEHIR(a.city);
    r.setULKE(a.country);
    r.setTEL1(a.phone1);
    r.setTEL2(a.phone2);
    r.setFAX1(a.fax1);
    r.setFAX2(a.fax2);
    r.setGSM(a.gsm);
    r.setEMAIL(a.email);
    r.setVERGIDAIRESI(a.taxOffice);
    r.setVERGINO(a.taxNo);
    r.setYETKILI(a.contact);
    r.setAnaGrup(a.mainGroup);
    r.setAltGrup(a.subGroup);
    r.setOzelKod(a.specialCode);
    r.setTLBORC(m.debit);
    r.setTLALACAK(m.credit);
    r.setTLBAKIYE(a.balance);
    // SIFRE stays empty: the server keeps only the password's hash and gives nothing of it out.
    r.setKULLANICIADI(m.userName);
    r.setMAIL(m.userMail);
    r.setSATICIADI(m.representativeName);
    r.setSATICITELEFON(m.representativePhone);
    r.setSATICIMAIL(m.representativeMail);
    return r;
}

} // namespace

void registerCustomerMethods(MethodRegistry &registry, Storage &storage)
{
    // The staff member's accounts whose code, name, contact or town hold every word of the text; an
    // empty text lists them all.
    registry.add(u"CariAra", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     // Only the scope is used here; the staff check runs before any parameter is
                     // read.
                     const auto [user, scope] = CallerCheck::staff(storage, context, args.session(u"bil"));
                     const QStringList words = SearchText::words(args.text(u"aranan", maxSearchLength, u"Arama"));
                     QList<CustomerAccount> found;
                     for (const CustomerAccount &account : storage.customers().accounts(scope)) {
                         if (matches(account, words))
                             found.append(account);
                     }
                     return args.reply(RpcValue::table(CustomerTable::build(found)));
                 }));

    // 1: accounts with basket lines; 2 to 7: accounts with orders in that state.
    registry.add(u"CariSepetVer", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const auto [user, scope] = CallerCheck::staff(storage, context, args.session(u"bil"));
                     // n is checked before storage is touched, so 0 or 8 is refused with a text
                     // naming the bad value.
                     const qint32 n = args.int32(u"n", u"Liste");
                     if (n < 1 || n > 7)
                         throw MethodError(u"Geçersiz cari listesi: %1 (1 ile 7 arası olmalı)."_s.arg(n));
                     // 1 selects accounts with basket lines; 2 to 7 are passed on as the order
                     // state to filter by.
                     const QList<CustomerAccount> accounts =
                         n == 1 ? storage.customers().accounts(scope, CustomerStore::Filter::Basket)
                                : storage.customers().accounts(scope, CustomerStore::Filter::OrderState, n);
                     return args.reply(RpcValue::table(CustomerTable::build(accounts)));
                 }));

    registry.add(u"SepetSayisi", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const auto [user, scope] = CallerCheck::staff(storage, context, args.session(u"bil"));
                     return args.reply(RpcValue::int32(storage.customers().accountsWithBasket(scope)));
                 }));

    registry.add(u"TusSonuclariVer", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const auto [user, scope] = CallerCheck::staff(storage, context, args.session(u"bil"));
                     // value() gives 0 for a state with no orders, so a missing state sends 0 in
                     // its field; states 2 to 7 fill the six fields.
                     const QMap<int, int> counts = storage.customers().ordersByState(scope);
                     TTusSonuclari result;
                     result.setAlindi(counts.value(2));
                     result.setOnaylandi(counts.value(3));
                     result.setGoruldu(counts.value(4));
                     result.setParcaliHazirlandi(counts.value(5));
                     result.setHazirlandi(counts.value(6));
                     result.setSevkEdildi(counts.value(7));
                     return args.reply(RpcValue::json(RecordJson::marshal(result)));
                 }));

    // The details of the account a computer is registered for; no record for an unknown computer.
    registry.add(u"MobilCariBilgisiGetir", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     // An empty or blank identity skips the lookup and is answered with null, like
                     // an unknown one.
                     const QString machineId = args.text(u"_idsi", maxIdentityLength, u"Bilgisayar kimliği");
                     const std::optional<MachineAccount> found =
                         machineId.trimmed().isEmpty() ? std::nullopt : storage.customers().byMachine(machineId);
                     if (!found)
                         return args.reply(RpcValue::null());
                     // The identity is echoed as it was sent, untrimmed.
                     return args.reply(RpcValue::json(RecordJson::marshal(details(*found, machineId))));
                 }));
}
