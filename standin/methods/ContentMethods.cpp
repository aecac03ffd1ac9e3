/*
 * Registers the content methods that read from storage: the scrolling text, three banner pictures,
 * today's opening adverts, the opening screens, the announcements and the counters for one caller.
 * Every body is wrapped in guarded, so a StorageError becomes a MethodError. Each lambda captures
 * storage by reference, so the Storage must outlive the registry. Announcements go out in two
 * shapes: as TAcilisEkran records marshalled to JSON with the picture as hex text, or as a table
 * from announcementTable that has a RESIM blob column only when pictures are asked for.
 */
#include "methods/CallerCheck.h"
#include "methods/Guarded.h"
#include "methods/StandinMethods.h"
#include "platform/table/TablePacket.h"
#include "records/RecordJson.h"
#include "records/TAcilisEkranlariki.h"
#include "storage/Storage.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Pictures travel in the opening screens as hexadecimal text, two digits a byte.
QString hexText(const QByteArray &bytes)
{
    // toHex gives lowercase digits, which are raised here, so the bytes 0xAB 0x01 become "AB01";
    // an empty array gives an empty string.
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// SIRANO is the 1-based position in the given list, not a stored id, so the same announcement can
// get another number when the list changes.
QByteArray announcementTable(const QList<Announcement> &announcements, bool withPictures)
{
    QList<FieldDef> fields = {{u"SIRANO"_s, FieldType::Int32, 0},
                              {u"BASLIK"_s, FieldType::Text, 200},
                              {u"ARAMA"_s, FieldType::Text, 200},
                              {u"TARIH"_s, FieldType::DateTime, 0}};
    if (withPictures)
        fields.append({u"RESIM"_s, FieldType::Blob, 0});
    TableWriter writer(fields);
    int position = 0;
    for (const Announcement &a : announcements) {
        // The pre-increment makes the first row 1; a publishedAt that is not ISO text gives an
        // invalid QDateTime rather than an error.
        QVariantList row = {++position, a.title, a.action, QDateTime::fromString(a.publishedAt, Qt::ISODate)};
        if (withPictures)
            row.append(a.picture.isEmpty() ? QVariant() : QVariant(a.picture));
        writer.addRow(row);
    }
    return writer.finish();
}

} // namespace

void registerContentMethods(MethodRegistry &registry, Storage &storage)
{
    registry.add(u"KayanYaziGetir", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     return args.reply(RpcValue::fromText(storage.content().newsLine()));
                 }));

    // Each method name is bound to one slot, and the slot is captured by value because the loop
    // variable ends with the loop.
    const QList<std::pair<QString, int>> banners = {{u"BannerResimVer"_s, ContentStore::headerSlot},
                                                    {u"BannerResimVer2"_s, ContentStore::stripSlot},
                                                    {u"BannerResimVer3"_s, ContentStore::bottomSlot}};
    for (const auto &[method, slot] : banners) {
        registry.add(method, guarded([&storage, slot](const MethodArgs &args, const CallContext &) {
                         const std::optional<BannerPicture> banner = storage.content().banner(slot);
                         // A slot with no banner still answers, with an empty stream and size 0.
                         const QByteArray picture = banner ? banner->picture : QByteArray();
                         return args.reply(RpcValue::stream(picture), {{u"size", RpcValue::int64(picture.size())}});
                     }));
    }

    registry.add(u"AcilisReklamAdet", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     // The count is for today's date, and AcilisREklamVer reads the list again for
                     // its own current date, so if the day changes between the two calls the lists
                     // can differ.
                     const qsizetype count = storage.content().adverts(QDate::currentDate()).size();
                     return args.reply(RpcValue::int32(qint32(count)));
                 }));

    // sira is a 0-based index into today's adverts, and any index outside the list is answered
    // with null instead of an error.
    registry.add(u"AcilisREklamVer", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     const qint32 index = args.int32(u"sira");
                     const QList<Advert> adverts = storage.content().adverts(QDate::currentDate());
                     // An advert that is no longer there is no object at all.
                     if (index < 0 || index >= adverts.size())
                         return args.reply(RpcValue::null());
                     const Advert &advert = adverts.at(index);
                     TAcilisEkran screen;
                     // The record numbers from 1, so sira 0 goes out as SiraNo 1.
                     screen.setSiraNo(index + 1);
                     screen.setResim(hexText(advert.picture));
                     screen.setBaslik(advert.title);
                     screen.setArama(advert.action);
                     return args.reply(RpcValue::json(RecordJson::marshal(screen)));
                 }));

    registry.add(u"AcilisEkranlarVer2", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     // The list holds owning pointers, so each screen is moved in and the whole
                     // list is then moved into the wrapper record.
                     TAcilisEkranlariki::Ekranlar_t screens;
                     int position = 0;
                     for (const Announcement &a : storage.content().announcements()) {
                         auto screen = std::make_unique<TAcilisEkran>();
                         // Numbered from 1 in the order announcements() returns them, as
                         // announcementTable numbers its rows.
                         screen->setSiraNo(++position);
                         screen->setResim(hexText(a.picture));
                         screen->setBaslik(a.title);
                         screen->setArama(a.action);
                         screens.push_back(std::move(screen));
                     }
                     TAcilisEkranlariki all;
                     all.setEkranlar(std::move(screens));
                     return args.reply(RpcValue::json(RecordJson::marshal(all)));
                 }));

    registry.add(u"DuyuruVer", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     // The same table as DuyuruVer2, without the RESIM column.
                     return args.reply(RpcValue::table(announcementTable(storage.content().announcements(), false)));
                 }));

    registry.add(u"DuyuruVer2", guarded([&storage](const MethodArgs &args, const CallContext &) {
                     return args.reply(RpcValue::table(announcementTable(storage.content().announcements(), true)));
                 }));

    registry.add(u"BalonGetir", guarded([&storage](const MethodArgs &args, const CallContext &context) {
                     // The session record comes from the "bil" parameter, and its CARINO goes to
                     // CallerCheck::resolve, whose account id and price type select the counters.
                     const TSonucBilgisi session = args.session(u"bil");
                     const Caller caller = CallerCheck::resolve(storage, context, session, session.CARINO());
                     const ContentCounters c = storage.content().counters(caller.accountId, caller.priceType);
                     TableWriter writer({{u"SEPET"_s, FieldType::Int32, 0},
                                         {u"YENISTOK"_s, FieldType::Int32, 0},
                                         {u"KAMPANYALI"_s, FieldType::Int32, 0},
                                         {u"DUYURU"_s, FieldType::Int32, 0},
                                         {u"BAKIYE"_s, FieldType::Double, 0}});
                     // The values must follow the five fields' order: basket lines, new products,
                     // campaign products, announcements, open balance.
                     writer.addRow({c.basketLines, c.newProducts, c.campaignProducts, c.announcements, c.openBalance});
                     return args.reply(RpcValue::table(writer.finish()));
                 }));
}
