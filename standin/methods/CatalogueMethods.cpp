/*
 * Registers the product lookups: search, single-product detail, picture, new products and campaign
 * products. Search and detail resolve the caller from the session record and price through his
 * priceType. The new and campaign lists take only an account number and price by that account's
 * type. Every priced lookup applies that account's discounts. Lists are built by ProductTable; the
 * detail is a TMobilStok record marshalled to JSON.
 */
#include "methods/CallerCheck.h"
#include "methods/Guarded.h"
#include "methods/ProductTable.h"
#include "methods/StandinMethods.h"
#include "records/RecordJson.h"
#include "records/TMobilStok.h"
#include "storage/Storage.h"

using namespace Qt::StringLiterals;

void registerCatalogueMethods(MethodRegistry &registry, Storage &storage)
{
    registry.add(u"StokAraGetir", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     // The query length is capped by CatalogueStore::maxQueryLength; the label
                     // names the field in the error.
                     const QString text = args.text(u"kod", CatalogueStore::maxQueryLength, u"Arama metni");
                     const TSonucBilgisi session = args.session(u"bilgi");
                     // The account is the session's CARINO; resolve refuses a caller who may not
                     // act for it before any search runs.
                     const Caller caller = CallerCheck::resolve(storage, context, session, session.CARINO());
                     const QByteArray table =
                         ProductTable::build(ProductTable::List::Stock, storage.catalogue().search(text),
                                             storage.catalogue().discounts(caller.accountId), caller.priceType);
                     return args.reply(RpcValue::table(table));
                 }));

    // One product with the caller's prices, as the stock list would show it; null when the
    // catalogue no longer has it. The reorder checks an old order's lines against it.
    registry.add(u"MobilStokNoAra", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const qint32 productId = args.int32(u"stokno");
                     const TSonucBilgisi session = args.session(u"bilgi");
                     const Caller caller = CallerCheck::resolve(storage, context, session, session.CARINO());
                     const std::optional<Product> product = storage.catalogue().product(productId);
                     // An unknown product gives a null reply rather than an error.
                     if (!product)
                         return args.reply(RpcValue::null());
                     const ProductTable::Offer offer = ProductTable::offer(
                         *product, storage.catalogue().discounts(caller.accountId), caller.priceType);
                     TMobilStok stok;
                     stok.setStokNo(product->id);
                     stok.setKod(product->code);
                     stok.setBarkod(product->barcode);
                     stok.setAdi(product->name);
                     stok.setOemNo(product->oemNo);
                     stok.setUreticiKod(product->makerCode);
                     stok.setAnaGrup(product->mainGroup);
                     stok.setAltGrup(product->subGroup);
                     // Departman repeats mainGroup, the same value as AnaGrup.
                     stok.setDepartman(product->mainGroup);
                     stok.setOzelKod(product->specialCode);
                     stok.setBirim(product->unit);
                     stok.setPKod(product->pCode);
                     stok.setDpKod(product->dpCode);
                     stok.setDurum(product->state);
                     stok.setKalan(product->stockQty);
                     stok.setAlinanSiparis(product->receivedQty);
                     stok.setVerilenSiparis(product->orderedQty);
                     stok.setYeni(product->isNew ? 1 : 0);
                     stok.setResimVar(product->hasPicture ? 1 : 0);
                     stok.setKDV(product->vat);
                     stok.setListeFiyati(product->listPrice);
                     stok.setFiyat(offer.unitPrice);
                     stok.setIsk1(offer.rates[0]);
                     stok.setIsk2(offer.rates[1]);
                     stok.setIsk3(offer.rates[2]);
                     stok.setIsk4(offer.rates[3]);
                     stok.setKampnayali(offer.campaign ? 1 : 0);
                     // The campaign price is the offer's unit price for campaign products only,
                     // else 0.
                     stok.setKampanyaliFiyat(offer.campaign ? offer.unitPrice : 0);
                     // The net price applies the offer's four rates to its unit price, and the VAT
                     // price adds the product's VAT to that net.
                     const double net = Pricing::netPrice(offer.unitPrice, offer.rates);
                     stok.setNetFiyat(net);
                     stok.setKDVliFiyat(Pricing::withVat(net, product->vat));
                     return args.reply(RpcValue::json(RecordJson::marshal(stok)));
                 }));

    registry.add(u"ResimVer5", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 productId = args.int32(u"stokno");
                     // A missing picture sends an empty stream with boy 0 rather than an error.
                     const QByteArray jpeg = storage.catalogue().picture(productId).value_or(QByteArray());
                     // boy carries the byte length alongside the stream.
                     return args.reply(RpcValue::stream(jpeg), {{u"boy", RpcValue::int64(jpeg.size())}});
                 }));

    registry.add(u"YenilerVer2", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 accountId = args.int32(u"carino");
                     // No caller is resolved here; the account's own type decides prices and
                     // campaigns.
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
                     // satici is the caller's customer type as the client states it.
                     const qint32 callerType = args.int32(u"satici");
                     const std::optional<Account> account = storage.users().account(accountId);
                     if (!account)
                         throw MethodError(u"Cari hesap bulunamadı: %1"_s.arg(accountId));
                     // Customer type 4 is not offered campaigns: the list comes back empty, for a caller
                     // of type 4 and for anybody asking for an account of type 4.
                     const int customerType = callerType == 4 ? 4 : account->customerType;
                     // An empty list still goes through ProductTable::build, so the reply is a
                     // table with no rows.
                     const QList<Product> products =
                         customerType == 4 ? QList<Product>() : storage.catalogue().campaignProducts();
                     const QByteArray table =
                         ProductTable::build(ProductTable::List::Campaign, products,
                                             storage.catalogue().discounts(accountId), customerType);
                     return args.reply(RpcValue::table(table));
                 }));
}
