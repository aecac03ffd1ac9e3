/*
 * Registers the basket methods and the overdue-balance warning, each wrapped by guarded and
 * reading its arguments through MethodArgs. Adding, updating and removing lines resolve the caller
 * through CallerCheck, which decides which account he may act for. The shared line checks in
 * lineValues run before that, so malformed input is refused before any account or product lookup.
 * The price and discounts of a new line come from BasketOffer, not from the client. A full basket
 * is reported with BasketOffer's quantity-limit text.
 */
#include "methods/BasketOffer.h"
#include "methods/BasketTable.h"
#include "methods/CallerCheck.h"
#include "methods/Guarded.h"
#include "methods/StandinMethods.h"
#include "records/SepetMiktari.h"
#include "storage/Storage.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for a client-sent unit price; a larger fiyat is refused by args.number.
constexpr double maxPrice = 1e9;
// Longest barcode, product name or line description accepted from the client.
constexpr int maxLineText = 400;

// The values of a line that SepetEkle2 and SepetGuncelle2 share, checked the same way.
struct LineValues
{
    double quantity = 0;
    double price = 0;
};

// Reads and bounds-checks every line argument, even those whose values are not returned (barcode,
// name, VAT, discounts, verenid), so one out-of-range value fails the whole call. Only quantity
// and price come back. The quantity must also pass SepetMiktari::hata, whose non-empty reason
// becomes the error.
LineValues lineValues(const MethodArgs &args)
{
    args.text(u"barkod", maxLineText);
    args.text(u"stokadi", maxLineText);
    LineValues values;
    values.quantity = args.number(u"miktar", 0, BasketStore::maxQuantity, u"Miktar");
    if (const QString reason = SepetMiktari::hata(values.quantity); !reason.isEmpty())
        throw MethodError(reason);
    args.number(u"kdv", 0, 100, u"KDV");
    values.price = args.number(u"fiyat", 0, maxPrice, u"Fiyat");
    // Each of the four discount rates must lie between -100 and 100.
    for (QStringView rate : {u"ind1", u"ind2", u"ind3", u"ind4"})
        args.number(rate, -100, 100, u"İndirim oranı");
    args.int32(u"verenid");
    return values;
}

} // namespace

void registerBasketMethods(MethodRegistry &registry, Storage &storage)
{
    // Only checks that the account exists; which callers may read it is left to the access rules
    // placed in front of every registered method.
    registry.add(u"SepetVer2", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     CallerCheck::requireAccount(storage, accountId);
                     return args.reply(RpcValue::table(BasketTable::build(storage.basket().lines(accountId))));
                 }));

    // The price and discounts of a new line are the server's own for this account, whatever the
    // client sends: the same values the product lists showed it.
    registry.add(u"SepetEkle2", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const TSonucBilgisi session = args.session(u"bilgim");
                     const qint32 accountId = args.int32(u"carino");
                     const qint32 productId = args.int32(u"stokno");
                     const LineValues values = lineValues(args);
                     args.int32(u"k");
                     // Resolved after the arguments are validated and before the product lookup,
                     // so an unknown product is reported only to a caller allowed on the account.
                     const Caller caller = CallerCheck::resolve(storage, context, session, accountId);
                     const std::optional<Product> product = storage.catalogue().product(productId);
                     if (!product)
                         throw MethodError(u"Ürün bulunamadı: %1"_s.arg(productId));
                     // Unit price, discounts and campaign flag come from the caller's price type
                     // and the account's discount table; the client's fiyat and ind values were
                     // only range-checked.
                     const NewBasketLine line =
                         BasketOffer::line(*product, storage.catalogue().discounts(accountId), caller, values.quantity);
                     // A false from add is answered with the per-product quantity-limit message.
                     if (!storage.basket().add(line))
                         throw MethodError(BasketOffer::tooMuchText());
                     return args.reply(RpcValue::int32(1));
                 }));

    // Quantity always; the unit price only from the distributor's own staff (types 1 and 2).
    registry.add(u"SepetGuncelle2", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const TSonucBilgisi session = args.session(u"bilgim");
                     const qint32 accountId = args.int32(u"carino");
                     args.int32(u"stokno");
                     const LineValues values = lineValues(args);
                     const qint32 lineId = args.int32(u"_sepetsirano");
                     const Caller caller = CallerCheck::resolve(storage, context, session, accountId);
                     // Staff are types 1 and 2; for anyone else nullopt is passed, so only the
                     // quantity reaches update.
                     const bool staff = caller.user.customerType == 1 || caller.user.customerType == 2;
                     const bool stored = storage.basket().update(accountId, lineId, values.quantity,
                                                                 staff ? std::optional(values.price) : std::nullopt);
                     // A false from update answers 0, not an error.
                     return args.reply(RpcValue::int32(stored ? 1 : 0));
                 }));

    registry.add(u"SepetSatirSil", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const TSonucBilgisi session = args.session(u"bilgi");
                     const qint32 lineId = args.int32(u"satirno");
                     const QString description = args.text(u"aciklamam", maxLineText);
                     // The account is the session record's CARINO; resolve must accept the caller
                     // for it before removal is confined to that account.
                     const Caller caller = CallerCheck::resolve(storage, context, session, session.CARINO());
                     const bool removed = storage.basket().remove(caller.accountId, lineId);
                     // Only an actual removal is logged, with the client's description and the
                     // acting user's name.
                     if (removed)
                         qInfo().noquote() << u"sepet satırı silindi: cari"_s << caller.accountId << u"satır"_s
                                           << lineId << description << u"kullanıcı"_s << caller.user.name;
                     return args.reply(RpcValue::int32(removed ? 1 : 0));
                 }));

    registry.add(u"SepetHepsiniSil", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const TSonucBilgisi session = args.session(u"bilgi");
                     const Caller caller = CallerCheck::resolve(storage, context, session, session.CARINO());
                     // Replies 1 whatever was removed, including an already empty basket.
                     storage.basket().removeAll(caller.accountId);
                     return args.reply(RpcValue::int32(1));
                 }));

    registry.add(u"SepetSecimGuncelle", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 lineId = args.int32(u"sirano");
                     const qint32 selected = args.int32(u"secim");
                     // Anything but 0 or 1 is refused rather than read as a boolean.
                     if (selected != 0 && selected != 1)
                         throw MethodError(u"Seçim 0 veya 1 olmalı."_s);
                     // Unlike SepetSatirSil, an unknown line here is an error rather than a 0
                     // reply.
                     if (!storage.basket().select(lineId, selected == 1))
                         throw MethodError(u"Sepet satırı bulunamadı: %1"_s.arg(lineId));
                     return args.reply();
                 }));

    registry.add(u"CariVadeGunGecmismiBul", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     const std::optional<Account> account = storage.users().account(accountId);
                     if (!account)
                         throw MethodError(u"Cari hesap bulunamadı: %1"_s.arg(accountId));
                     QString warning;
                     // Warns only when both overdue days and balance are positive, otherwise the
                     // reply is empty text. For example, 12 days and 1234.5 gives "Vadesi 12 gün
                     // geçmiş 1.234,50 TL …" with the Turkish locale's separators.
                     if (account->overdueDays > 0 && account->balance > 0)
                         warning = u"Vadesi %1 gün geçmiş %2 TL bakiyeniz bulunmaktadır !"_s.arg(account->overdueDays)
                                       .arg(QLocale(QLocale::Turkish).toString(account->balance, 'f', 2));
                     return args.reply(RpcValue::fromText(warning));
                 }));
}
