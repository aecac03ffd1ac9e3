#include "methods/BasketOffer.h"
#include "methods/CallerCheck.h"
#include "methods/Guarded.h"
#include "methods/ProductTable.h"
#include "methods/StandinMethods.h"
#include "records/SepetMiktari.h"
#include "storage/Pricing.h"
#include "storage/Storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Most texts one look-up takes; a client looks longer lists up in several calls.
constexpr qsizetype maxBatch = 2000;
// Most lines one add takes: a whole list goes in one call and one transaction (about 40 bytes a
// line, far below the frame limit).
constexpr qsizetype maxAddLines = 20000;
// Longest key of one press of "Sepete Ekle".
constexpr int maxKeyLength = 64;

QJsonArray jsonList(const MethodArgs &args, QStringView name, qsizetype maxBatch)
{
    const RpcValue &value = args.value(name);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(value.bytes, &error);
    if (value.kind != RpcValue::Kind::Json || error.error != QJsonParseError::NoError || !document.isArray())
        throw MethodError(u"Satır listesi okunamadı."_s);
    const QJsonArray list = document.array();
    if (list.size() > maxBatch)
        throw MethodError(u"Bir seferde en çok %1 satır gönderilebilir."_s.arg(maxBatch));
    return list;
}

QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// What the quick order grid shows of a candidate, at the caller's prices.
QJsonObject candidate(const Product &product, const CatalogueStore::DiscountTable &discounts, int priceType)
{
    const ProductTable::Offer offer = ProductTable::offer(product, discounts, priceType);
    const double net = Pricing::netPrice(offer.unitPrice, offer.rates);
    return {{u"stokno"_s, product.id},
            {u"kod"_s, product.code},
            {u"adi"_s, product.name},
            {u"marka"_s, product.brand},
            {u"oemno"_s, product.oemNo},
            {u"netfiyat"_s, net},
            {u"kdvlifiyat"_s, Pricing::withVat(net, product.vat)},
            {u"kalan"_s, product.stockQty}};
}

// The lines of satirlar priced for the caller and stored in one transaction, under the key when
// there is one; the answer as JSON text.
QByteArray addLines(Storage &storage, const MethodArgs &args, const CallContext &context,
                    const std::optional<QString> &key)
{
    const TSonucBilgisi session = args.session(u"bilgi");
    const QJsonArray lines = jsonList(args, u"satirlar", maxAddLines);
    const Caller caller = CallerCheck::resolve(storage, context, session, session.CARINO());
    QList<int> ids;
    for (const QJsonValue &line : lines)
        ids.append(line.toObject().value(u"stokno"_s).toInt());
    const QHash<int, Product> products = storage.catalogue().products(ids);
    const CatalogueStore::DiscountTable discounts = storage.catalogue().discounts(caller.accountId);

    QList<QString> reasons(lines.size());
    QList<NewBasketLine> good;
    QList<qsizetype> goodAt;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonValue quantity = lines.at(i).toObject().value(u"miktar"_s);
        const double amount = quantity.toDouble(-1);
        const auto product = products.constFind(ids.at(i));
        if (product == products.constEnd())
            reasons[i] = u"Ürün bulunamadı."_s;
        else if (!quantity.isDouble() || !std::isfinite(amount) || amount <= 0)
            reasons[i] = u"Miktar sıfırdan büyük olmalı."_s;
        else if (amount > BasketStore::maxQuantity)
            reasons[i] = BasketOffer::tooMuchText();
        else if (const QString reason = SepetMiktari::hata(amount); !reason.isEmpty())
            reasons[i] = reason;
        else {
            good.append(BasketOffer::line(*product, discounts, caller, amount));
            goodAt.append(i);
        }
    }
    const auto answer = [&](const QList<std::optional<int>> &stored) {
        QList<QJsonObject> outcomes(lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            outcomes[i] = QJsonObject{{u"hata"_s, reasons.at(i)}};
        for (qsizetype g = 0; g < goodAt.size(); ++g) {
            const std::optional<int> id = stored.at(g);
            outcomes[goodAt.at(g)] =
                id ? QJsonObject{{u"sirano"_s, *id}} : QJsonObject{{u"hata"_s, BasketOffer::tooMuchText()}};
        }
        QJsonArray result;
        for (const QJsonObject &outcome : std::as_const(outcomes))
            result.append(outcome);
        return compact(result);
    };
    if (key)
        return storage.basket().addOnce(caller.accountId, *key, good, answer);
    return answer(storage.basket().addMany(caller.accountId, good));
}

} // namespace

void registerQuickOrderMethods(MethodRegistry &registry, Storage &storage)
{
    // One entry per looked-up text: {"urunler": [...]}, empty when nothing carries the number,
    // several when the user has to choose.
    registry.add(u"HizliSiparisCoz", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const TSonucBilgisi session = args.session(u"bilgi");
                     const QJsonArray texts = jsonList(args, u"kodlar", maxBatch);
                     const Caller caller = CallerCheck::resolve(storage, context, session, session.CARINO());
                     QStringList codes;
                     for (const QJsonValue &text : texts)
                         codes.append(text.toString());
                     const CatalogueStore::DiscountTable discounts = storage.catalogue().discounts(caller.accountId);
                     QJsonArray result;
                     for (const QList<Product> &found : storage.catalogue().resolve(codes)) {
                         QJsonArray products;
                         for (const Product &product : found)
                             products.append(candidate(product, discounts, caller.priceType));
                         result.append(QJsonObject{{u"urunler"_s, products}});
                     }
                     return args.reply(RpcValue::json(compact(result)));
                 }));

    // Every good line in one transaction; one entry per line: {"sirano": n} when stored, {"hata":
    // reason} when not. A bad line stores nothing of itself and keeps the others. The second form
    // carries the client's key of the press: the same key again answers the first answer.
    registry.add(u"HizliSepetEkle", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     return args.reply(RpcValue::json(addLines(storage, args, context, std::nullopt)));
                 }));
    registry.add(u"HizliSepetEkle2", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const QString key = args.text(u"anahtar", maxKeyLength, u"İşlem anahtarı");
                     if (key.isEmpty())
                         throw MethodError(u"İşlem anahtarı boş olamaz."_s);
                     return args.reply(RpcValue::json(addLines(storage, args, context, key)));
                 }));

    registry.add(u"MuadilleriVer", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const qint32 productId = args.int32(u"stokno");
                     const TSonucBilgisi session = args.session(u"bilgi");
                     const Caller caller = CallerCheck::resolve(storage, context, session, session.CARINO());
                     const std::optional<Product> product = storage.catalogue().product(productId);
                     if (!product)
                         throw MethodError(u"Ürün bulunamadı: %1"_s.arg(productId));
                     const QByteArray table =
                         ProductTable::build(ProductTable::List::Stock, storage.catalogue().equivalents(*product),
                                             storage.catalogue().discounts(caller.accountId), caller.priceType);
                     return args.reply(RpcValue::table(table));
                 }));
}
