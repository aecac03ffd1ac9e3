/*
 * Registers the order-entry calls. Three lookup lists, for delivery kinds, cargo kinds and the
 * cargo companies of one kind, are each rendered by choiceTable. SiparisKaydet turns the account's
 * ticked lines into an order: it reads every value first, resolves the caller against the account
 * sent, and submits an OrderRequest to storage.orders(). It then maps each outcome either to a
 * boolean reply or to a MethodError.
 */
#include "methods/CallerCheck.h"
#include "methods/Guarded.h"
#include "methods/StandinMethods.h"
#include "platform/table/TablePacket.h"
#include "storage/Storage.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

// Longest order note accepted in _aciklama.
constexpr int maxNoteLength = 2000;

// Builds a table of id and name, plus UYARI when withWarning is set. The id column's name varies
// by list: ID for the kinds and SIRANO for the cargo companies.
QByteArray choiceTable(const QString &idName, const QList<Choice> &choices, bool withWarning)
{
    QList<FieldDef> fields = {{idName, FieldType::Int32, 0}, {u"ADI"_s, FieldType::Text, 60}};
    if (withWarning)
        fields.append({u"UYARI"_s, FieldType::Text, 250});
    TableWriter writer(fields);
    for (const Choice &choice : choices) {
        // Row values follow the field list's order, so UYARI is appended last and only when its
        // column exists.
        QVariantList row{choice.id, choice.name};
        if (withWarning)
            row.append(choice.warning);
        writer.addRow(row);
    }
    return writer.finish();
}

} // namespace

void registerOrderMethods(MethodRegistry &registry, Storage &storage)
{
    registry.add(u"TeslimVer", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     return args.reply(RpcValue::table(choiceTable(u"ID"_s, storage.orders().deliveryKinds(), false)));
                 }));
    registry.add(u"KargoVer", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     return args.reply(RpcValue::table(choiceTable(u"ID"_s, storage.orders().cargoKinds(), false)));
                 }));
    registry.add(u"KargolarVer", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     // Only the companies of kind gn are listed, together with their warnings.
                     const qint32 kindId = args.int32(u"gn");
                     return args.reply(
                         RpcValue::table(choiceTable(u"SIRANO"_s, storage.orders().cargoCompanies(kindId), true)));
                 }));

    // Exactly the ticked lines of the account become one order; false when none is ticked, true
    // without a new order for the resend of the last one (OrderStore::Outcome::AlreadyStored).
    registry.add(u"SiparisKaydet", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     const TSonucBilgisi session = args.session(u"BB");
                     OrderRequest request;
                     request.accountId = args.int32(u"_carino");
                     request.deliveryId = args.int32(u"_teslim");
                     request.cargoKindId = args.int32(u"_kargo");
                     request.note = args.text(u"_aciklama", maxNoteLength, u"Açıklama");
                     // _verenid is read only so that a malformed value fails the call; the order's
                     // user is taken from the resolved caller instead.
                     args.int32(u"_verenid");
                     request.cargoCompanyId = args.int32(u"_kargoyeni");
                     // The caller must be allowed to act for the account the order is placed for.
                     const Caller caller = CallerCheck::resolve(storage, context, session, request.accountId);
                     request.userId = caller.user.id;
                     int orderId = 0;
                     // submit sets orderId, which is logged in both success cases.
                     switch (storage.orders().submit(request, &orderId)) {
                     case OrderStore::Outcome::Stored:
                         qInfo().noquote() << u"sipariş kaydedildi:"_s << orderId << u"cari"_s << request.accountId
                                           << u"kullanıcı"_s << caller.user.name;
                         return args.reply(RpcValue::boolean(true));
                     case OrderStore::Outcome::AlreadyStored:
                         qInfo().noquote() << u"sipariş yeniden gönderildi, yenisi açılmadı:"_s << orderId << u"cari"_s
                                           << request.accountId;
                         return args.reply(RpcValue::boolean(true));
                     // When no line is ticked, the reply is false rather than an error.
                     case OrderStore::Outcome::NothingTicked:
                         return args.reply(RpcValue::boolean(false));
                     case OrderStore::Outcome::UnknownAccount:
                         throw MethodError(u"Cari hesap bulunamadı: %1"_s.arg(request.accountId));
                     case OrderStore::Outcome::UnknownDelivery:
                         throw MethodError(u"Teslim şekli bulunamadı: %1"_s.arg(request.deliveryId));
                     case OrderStore::Outcome::UnknownCargoKind:
                         throw MethodError(u"Kargo türü bulunamadı: %1"_s.arg(request.cargoKindId));
                     case OrderStore::Outcome::UnknownCargoCompany:
                         throw MethodError(
                             u"Bu kargo türünde böyle bir kargo firması yok: %1"_s.arg(request.cargoCompanyId));
                     }
                     // Reached only when submit returns a value that none of the cases above
                     // handles.
                     throw MethodError(u"Sipariş kaydedilemedi."_s);
                 }));
}
