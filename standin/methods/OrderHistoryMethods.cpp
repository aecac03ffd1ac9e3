/*
 * Registers the order-history calls: listings of an account's orders, lines, open balances and
 * product lines, an order's footer, three changes to an ordered line's balance or price, and two
 * period reports for the distributor's staff. Each handler is wrapped by guarded, reads its values
 * through MethodArgs, checks the caller through CallerCheck, queries storage.orderHistory() and
 * renders the rows with OrderTables. The changes share one path: balanceTarget validates the
 * values and the line's ownership, the store applies the change, and answerChange either logs the
 * change and notifies the account's other clients or turns the refusal into a MethodError.
 */
#include "callback/CallbackNotices.h"
#include "methods/CallerCheck.h"
#include "methods/Guarded.h"
#include "methods/OrderTables.h"
#include "methods/StandinMethods.h"
#include "platform/table/DayNumber.h"
#include "records/RecordJson.h"
#include "records/TSiparisDipAyrinti.h"
#include "storage/BasketStore.h"
#include "storage/Storage.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for the new unit price accepted by BakiyeFiyatDegistir.
constexpr double maxPrice = 1e9;
// Longest barcode text a balance change accepts; the barcode is only written to the log.
constexpr int maxBarcode = 400;

// The footer record of an order; null for an order that does not exist.
RpcValue footerRecord(Storage &storage, int orderId)
{
    // A missing footer yields a null result rather than a MethodError.
    const std::optional<OrderFooter> footer = storage.orders().footer(orderId);
    if (!footer)
        return RpcValue::null();
    // The stored footer fields are copied one to one into the record, which goes back as JSON.
    TSiparisDipAyrinti record;
    record.setSizinMesaj(footer->customerNote);
    record.setDurumu(footer->state);
    record.setVeren(footer->placedBy);
    record.setKargo(footer->cargoCompany);
    record.setBizimMesaj(footer->ourNote);
    record.setTeslimCinsi(footer->delivery);
    record.setKargoCinsi(footer->cargoKind);
    record.setSaticiNotu(footer->representativeNote);
    return RpcValue::json(RecordJson::marshal(record));
}

// The balance line a change names, as the caller may change it: the session must be valid and may
// act for the account it names; the line must be that account's.
struct BalanceTarget
{
    // answerChange uses the caller's account and user name, and BakiyeFiyatDegistir uses its
    // customer type.
    Caller caller;
    int lineId = 0;
    // Kept only for the log line written on success.
    QString barcode;
};

BalanceTarget balanceTarget(Storage &storage, const MethodArgs &args, const CallContext &context)
{
    // Every value is read and checked before the caller is resolved or storage is touched.
    // sepetsirano and Adet are read only so that a malformed value fails the call; their values
    // are not used.
    const TSonucBilgisi session = args.session(u"k");
    const qint32 productId = args.int32(u"stokno");
    args.int32(u"sepetsirano");
    const qint32 lineId = args.int32(u"siparissirano");
    args.number(u"Adet", 0, BasketStore::maxQuantity, u"Adet");
    const QString barcode = args.text(u"barkod", maxBarcode, u"Barkod");
    // The account checked is the one the session record itself names.
    const Caller caller = CallerCheck::resolve(storage, context, session, session.CARINO());
    const std::optional<OrderLineRow> line = storage.orderHistory().line(lineId);
    if (!line)
        throw MethodError(u"Sipariş satırı bulunamadı: %1"_s.arg(lineId));
    if (line->accountId != caller.accountId)
        throw MethodError(u"Bu sipariş satırı sizin cari hesabınıza ait değil."_s);
    // A product number of 0 skips this check; otherwise it must match, so stokno 12 against a line
    // of product 15 is refused.
    if (productId != 0 && productId != line->product.id)
        throw MethodError(u"Sipariş satırı bu ürüne ait değil: %1"_s.arg(productId));
    return {caller, lineId, barcode};
}

// Turns the store's outcome into the call's result. Done logs, announces and returns normally;
// every other outcome throws, so a handler replies 1 only after a successful change.
void answerChange(Storage &storage, OrderHistoryStore::Change change, const BalanceTarget &target, const QString &what)
{
    switch (change) {
    case OrderHistoryStore::Change::Done:
        qInfo().noquote() << what << u"cari"_s << target.caller.accountId << u"satır"_s << target.lineId
                          << target.barcode << u"kullanıcı"_s << target.caller.user.name;
        // The account's other clients show the balances too: they refresh.
        if (const std::optional<Account> account = storage.users().account(target.caller.accountId))
            CallbackNotices::announce(storage.database(), {CallbackTarget::Kind::Account, account->code},
                                      R"({"olay":"bakiye"})");
        return;
    case OrderHistoryStore::Change::NoSuchLine:
        throw MethodError(u"Sipariş satırı bulunamadı: %1"_s.arg(target.lineId));
    case OrderHistoryStore::Change::NothingOpen:
        throw MethodError(u"Bu sipariş satırının açık bakiyesi kalmadı."_s);
    case OrderHistoryStore::Change::TooMuch:
        throw MethodError(u"Yeni bakiye, siparişin teslim edilmemiş miktarından büyük olamaz."_s);
    }
}

// Reports are for the distributor's staff: management sees every account, a representative the
// accounts he looks after.
OrderHistoryStore::Scope reportScope(Storage &storage, const MethodArgs &args, const CallContext &context, QDate *from,
                                     QDate *to)
{
    const TSonucBilgisi session = args.session(u"bilgi");
    // Both dates arrive as day numbers bounded to this range and are turned into dates by
    // DayNumber only after the caller passes the permission check.
    const double first = args.number(u"tarih1", -693593, 2958465, u"Tarih");
    const double last = args.number(u"tarih2", -693593, 2958465, u"Tarih");
    const Caller caller = CallerCheck::resolve(storage, context, session, session.CARINO());
    // Customer types other than 1 and 2 are refused before any date is converted.
    if (caller.user.customerType != 1 && caller.user.customerType != 2)
        throw MethodError(u"Raporlar yalnızca dağıtıcının yetkili kullanıcılarına açıktır."_s);
    *from = DayNumber::toDateTime(first).date();
    *to = DayNumber::toDateTime(last).date();
    // A representative sees the accounts assigned to him and his own; one without a representative
    // number, his own alone.
    OrderHistoryStore::Scope scope;
    // Type 1 keeps a default Scope, and only type 2 is narrowed. For example, representativeId 7
    // gives a scope of 7 plus the user's own account, while 0 gives -1.
    if (caller.user.customerType == 2) {
        scope.representativeId = caller.user.representativeId > 0 ? caller.user.representativeId : -1;
        scope.ownAccount = caller.user.accountId;
    }
    return scope;
}

} // namespace

// Every handler captures storage by reference, so storage must outlive the registry's handlers.
void registerOrderHistoryMethods(MethodRegistry &registry, Storage &storage)
{
    registry.add(u"OncekiSiparisler", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     // The account is checked before anything is read from the store, and the same
                     // check guards the other account listings.
                     CallerCheck::requireAccount(storage, accountId);
                     return args.reply(RpcValue::table(OrderTables::orders(storage.orderHistory().orders(accountId))));
                 }));

    registry.add(u"SiparisAyrintisi2", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     const qint32 orderId = args.int32(u"idnosu");
                     CallerCheck::requireAccount(storage, accountId);
                     return args.reply(
                         RpcValue::table(OrderTables::lines(storage.orderHistory().lines(accountId, orderId))));
                 }));

    // Every caller sends account 0 and names the order alone.
    registry.add(u"SiparisAytintisiDip", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     args.int32(u"carino");
                     // The footer is looked up by order number alone; carino is only checked to be
                     // an integer.
                     return args.reply(footerRecord(storage, args.int32(u"siranosu")));
                 }));

    registry.add(u"BakiyelerVer2", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     CallerCheck::requireAccount(storage, accountId);
                     // Rendered through the same OrderTables::lines columns as the order detail.
                     return args.reply(
                         RpcValue::table(OrderTables::lines(storage.orderHistory().openLines(accountId))));
                 }));

    registry.add(u"TumSiparislerVer", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     const qint32 productId = args.int32(u"stokno");
                     CallerCheck::requireAccount(storage, accountId);
                     // Also rendered through the shared line columns.
                     return args.reply(RpcValue::table(
                         OrderTables::lines(storage.orderHistory().productLines(accountId, productId))));
                 }));

    // The open balance of the line is given up.
    registry.add(u"BakiyeDuzenle", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     // Bakiye is range-checked, but its value is not used by deleteBalance.
                     args.number(u"Bakiye", 0, BasketStore::maxQuantity, u"Bakiye");
                     const BalanceTarget target = balanceTarget(storage, args, context);
                     // The reply below is reached only when answerChange returns, that is, on
                     // Done.
                     answerChange(storage, storage.orderHistory().deleteBalance(target.caller.accountId, target.lineId),
                                  target, u"sipariş bakiyesi silindi:"_s);
                     return args.reply(RpcValue::int32(1));
                 }));

    // The open balance becomes `Bakiye`.
    registry.add(u"BakiyeDegistir", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const double balance = args.number(u"Bakiye", 0, BasketStore::maxQuantity, u"Bakiye");
                     // The shared range allows 0, but a new balance of 0 is refused here: 0.5
                     // passes and 0 fails.
                     if (balance <= 0)
                         throw MethodError(u"Yeni bakiye sıfırdan büyük olmalı."_s);
                     const BalanceTarget target = balanceTarget(storage, args, context);
                     // The store answers TooMuch when the new balance exceeds the order's
                     // undelivered quantity.
                     answerChange(storage,
                                  storage.orderHistory().changeBalance(target.caller.accountId, target.lineId, balance),
                                  target, u"sipariş bakiyesi %1 oldu:"_s.arg(balance));
                     return args.reply(RpcValue::int32(1));
                 }));

    // Price and discount of an ordered line: the distributor's staff only.
    registry.add(u"BakiyeFiyatDegistir", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     args.number(u"Bakiye", 0, BasketStore::maxQuantity, u"Bakiye");
                     const double price = args.number(u"fiyat", 0, maxPrice, u"Fiyat");
                     // The discount rate is a percentage from 0 to 100.
                     const double rate = args.number(u"ind", 0, 100, u"İndirim oranı");
                     const BalanceTarget target = balanceTarget(storage, args, context);
                     // The permission check comes after balanceTarget, so the session, the line
                     // and its ownership are verified first and only then the customer type.
                     const int type = target.caller.user.customerType;
                     if (type != 1 && type != 2)
                         throw MethodError(u"Sipariş fiyatını değiştirme yetkiniz yok."_s);
                     answerChange(
                         storage,
                         storage.orderHistory().changePrice(target.caller.accountId, target.lineId, price, rate),
                         target, u"sipariş fiyatı %1, indirim %2 oldu:"_s.arg(price).arg(rate));
                     return args.reply(RpcValue::int32(1));
                 }));

    // reportScope fills from and to before the store is queried; both reports share its permission
    // check and scope.
    registry.add(u"RaporAlinanSiparisler", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     QDate from, to;
                     const OrderHistoryStore::Scope scope = reportScope(storage, args, context, &from, &to);
                     return args.reply(RpcValue::table(
                         OrderTables::receivedOrders(storage.orderHistory().receivedOrders(from, to, scope))));
                 }));

    registry.add(u"RaporEnCokSatilanStoklar", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     QDate from, to;
                     const OrderHistoryStore::Scope scope = reportScope(storage, args, context, &from, &to);
                     return args.reply(RpcValue::table(
                         OrderTables::soldProducts(storage.orderHistory().soldProducts(from, to, scope))));
                 }));
}
