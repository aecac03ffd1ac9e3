#include "methods/CallerCheck.h"
#include "methods/Guarded.h"
#include "methods/ProductTable.h"
#include "methods/StandinMethods.h"
#include "storage/Storage.h"

using namespace Qt::StringLiterals;

void registerCatalogueMethods(MethodRegistry &registry, Storage &storage)
{
    registry.add(u"StokAraGetir", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const QString text = args.text(u"kod", CatalogueStore::maxQueryLength, u"Arama metni");
                     const TSonucBilgisi session = args.session(u"bilgi");
                     const Caller caller = CallerCheck::resolve(storage, session, session.CARINO());
                     const QByteArray table =
                         ProductTable::build(ProductTable::List::Stock, storage.catalogue().search(text),
                                             storage.catalogue().discounts(caller.accountId), caller.priceType);
                     return args.reply(RpcValue::table(table));
                 }));

    registry.add(u"ResimVer5", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 productId = args.int32(u"stokno");
                     const QByteArray jpeg = storage.catalogue().picture(productId).value_or(QByteArray());
                     return args.reply(RpcValue::stream(jpeg), {{u"boy", RpcValue::int64(jpeg.size())}});
                 }));

    registry.add(u"YenilerVer2", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     const std::optional<Account> account = storage.users().account(accountId);
                     if (!account)
                         throw MethodError(u"Cari hesap bulunamadı: %1"_s.arg(accountId));
                     // Only the account number comes with the call: its own type decides on campaigns.
                     const QByteArray table =
                         ProductTable::build(ProductTable::List::New, storage.catalogue().newProducts(),
                                             storage.catalogue().discounts(accountId), account->customerType);
                     return args.reply(RpcValue::table(table));
                 }));

    registry.add(u"KampanyaliVer2", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"cario");
                     const qint32 callerType = args.int32(u"satici");
                     const std::optional<Account> account = storage.users().account(accountId);
                     if (!account)
                         throw MethodError(u"Cari hesap bulunamadı: %1"_s.arg(accountId));
                     // Customer type 4 is not offered campaigns: the list comes back empty, for a caller
                     // of type 4 and for anybody asking for an account of type 4.
                     const int customerType = callerType == 4 ? 4 : account->customerType;
                     const QList<Product> products =
                         customerType == 4 ? QList<Product>() : storage.catalogue().campaignProducts();
                     const QByteArray table =
                         ProductTable::build(ProductTable::List::Campaign, products,
                                             storage.catalogue().discounts(accountId), customerType);
                     return args.reply(RpcValue::table(table));
                 }));
}
