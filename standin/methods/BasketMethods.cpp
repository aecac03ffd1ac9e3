#include "methods/BasketTable.h"
#include "methods/CallerCheck.h"
#include "methods/Guarded.h"
#include "methods/ProductTable.h"
#include "methods/StandinMethods.h"
#include "storage/Storage.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

constexpr double maxPrice = 1e9;
constexpr int maxLineText = 400;

// The values of a line that SepetEkle2 and SepetGuncelle2 share, checked the same way.
struct LineValues
{
    double quantity = 0;
    double price = 0;
};

LineValues lineValues(const MethodArgs &args)
{
    args.text(3, u"barkod"_s, maxLineText);
    args.text(4, u"stokadi"_s, maxLineText);
    LineValues values;
    values.quantity = args.number(5, u"Miktar"_s, 0, BasketStore::maxQuantity);
    if (values.quantity <= 0)
        throw MethodError(u"Miktar sıfırdan büyük olmalı."_s);
    args.number(6, u"KDV"_s, 0, 100);
    values.price = args.number(7, u"Fiyat"_s, 0, maxPrice);
    for (int position : {8, 11, 12, 13})
        args.number(position, u"İndirim oranı"_s, -100, 100);
    args.int32(9, u"verenid"_s);
    return values;
}

} // namespace

void registerBasketMethods(MethodRegistry &registry, Storage &storage)
{
    registry.add(u"SepetVer2"_s, guarded(u"SepetVer2"_s, [&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(0, u"carino"_s);
                     CallerCheck::requireAccount(storage, accountId);
                     return MethodArgs::reply(1,
                                              RpcValue::table(BasketTable::build(storage.basket().lines(accountId))));
                 }));

    // The price and discounts of a new line are the server's own for this account, whatever the
    // client sends: the same values the product lists showed it.
    registry.add(u"SepetEkle2"_s, guarded(u"SepetEkle2"_s, [&storage](const MethodArgs &args, const CallContext &) {
                     const TSonucBilgisi session = args.session(0);
                     const qint32 accountId = args.int32(1, u"carino"_s);
                     const qint32 productId = args.int32(2, u"stokno"_s);
                     const LineValues values = lineValues(args);
                     args.int32(10, u"k"_s);
                     const Caller caller = CallerCheck::resolve(storage, session, accountId);
                     const std::optional<Product> product = storage.catalogue().product(productId);
                     if (!product)
                         throw MethodError(u"Ürün bulunamadı: %1"_s.arg(productId));
                     const ProductTable::Offer offer = ProductTable::offer(
                         *product, storage.catalogue().discounts(accountId), caller.user.customerType);
                     NewBasketLine line;
                     line.accountId = accountId;
                     line.userId = caller.user.id;
                     line.productId = product->id;
                     line.barcode = product->code;
                     line.name = product->name;
                     line.quantity = values.quantity;
                     line.vat = product->vat;
                     line.unitPrice = offer.unitPrice;
                     line.rates = offer.rates;
                     line.campaign = offer.campaign;
                     if (!storage.basket().add(line))
                         throw MethodError(u"Sepette bir üründen en çok %1 adet olabilir."_s.arg(
                             BasketStore::maxQuantity, 0, 'f', 0));
                     return MethodArgs::reply(14, RpcValue::int32(1));
                 }));

    // Quantity always; the unit price only from the distributor's own staff (types 1 and 2).
    registry.add(u"SepetGuncelle2"_s,
                 guarded(u"SepetGuncelle2"_s, [&storage](const MethodArgs &args, const CallContext &) {
                     const TSonucBilgisi session = args.session(0);
                     const qint32 accountId = args.int32(1, u"carino"_s);
                     args.int32(2, u"stokno"_s);
                     const LineValues values = lineValues(args);
                     const qint32 lineId = args.int32(10, u"_sepetsirano"_s);
                     const Caller caller = CallerCheck::resolve(storage, session, accountId);
                     const bool staff = caller.user.customerType == 1 || caller.user.customerType == 2;
                     const bool stored = storage.basket().update(accountId, lineId, values.quantity,
                                                                 staff ? std::optional(values.price) : std::nullopt);
                     return MethodArgs::reply(14, RpcValue::int32(stored ? 1 : 0));
                 }));

    registry.add(u"SepetSatirSil"_s,
                 guarded(u"SepetSatirSil"_s, [&storage](const MethodArgs &args, const CallContext &) {
                     const TSonucBilgisi session = args.session(0);
                     const qint32 lineId = args.int32(1, u"satirno"_s);
                     const QString description = args.text(2, u"aciklamam"_s, maxLineText);
                     const Caller caller = CallerCheck::resolve(storage, session, session.CARINO());
                     const bool removed = storage.basket().remove(caller.accountId, lineId);
                     if (removed)
                         qInfo().noquote() << u"sepet satırı silindi: cari"_s << caller.accountId << u"satır"_s
                                           << lineId << description << u"kullanıcı"_s << caller.user.name;
                     return MethodArgs::reply(3, RpcValue::int32(removed ? 1 : 0));
                 }));

    registry.add(u"SepetHepsiniSil"_s,
                 guarded(u"SepetHepsiniSil"_s, [&storage](const MethodArgs &args, const CallContext &) {
                     const TSonucBilgisi session = args.session(0);
                     const Caller caller = CallerCheck::resolve(storage, session, session.CARINO());
                     storage.basket().removeAll(caller.accountId);
                     return MethodArgs::reply(1, RpcValue::int32(1));
                 }));

    registry.add(u"SepetSecimGuncelle"_s,
                 guarded(u"SepetSecimGuncelle"_s, [&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 lineId = args.int32(0, u"sirano"_s);
                     const qint32 selected = args.int32(1, u"secim"_s);
                     if (selected != 0 && selected != 1)
                         throw MethodError(u"Seçim 0 veya 1 olmalı."_s);
                     if (!storage.basket().select(lineId, selected == 1))
                         throw MethodError(u"Sepet satırı bulunamadı: %1"_s.arg(lineId));
                     return QList<RpcValue>{RpcValue::null(), RpcValue::null()};
                 }));

    registry.add(u"CariVadeGunGecmismiBul"_s,
                 guarded(u"CariVadeGunGecmismiBul"_s, [&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(0, u"carino"_s);
                     const std::optional<Account> account = storage.users().account(accountId);
                     if (!account)
                         throw MethodError(u"Cari hesap bulunamadı: %1"_s.arg(accountId));
                     QString warning;
                     if (account->overdueDays > 0 && account->balance > 0)
                         warning = u"Vadesi %1 gün geçmiş %2 TL bakiyeniz bulunmaktadır !"_s.arg(account->overdueDays)
                                       .arg(QLocale(QLocale::Turkish).toString(account->balance, 'f', 2));
                     return MethodArgs::reply(1, RpcValue::fromText(warning));
                 }));
}
