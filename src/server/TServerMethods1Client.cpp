/*
 * Client proxy for the server class. Each method packs its arguments as RpcValue in-values in the
 * catalogue row's order, calls run, then reads out parameters and the result from the command at
 * the positions the catalogue computed. run looks the method up in ServerMethodCatalogue and keeps
 * one ServerMethodCommand per slot; the command is created and prepared on the method's first call
 * and only re-executed after that. Record arguments are taken by unique_ptr value, so the caller
 * gives up its copy. Record results come back through objectResult.
 */
#include "server/TServerMethods1Client.h"

#include "platform/rpc/RpcError.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/rpc/ServerMethodCommand.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// A callback travels as one value: its channel name in text and its id in number, tagged with the
// Callback kind.
RpcValue callbackValue(const CallbackRef &callback)
{
    RpcValue v;
    v.kind = RpcValue::Kind::Callback;
    v.text = callback.channel;
    v.number = callback.id;
    return v;
}

// A record object result: none for null, otherwise a new instance kept by the command.
template <class T> T *objectResult(ServerMethodCommand &c)
{
    // The result entry sits at the position the catalogue placed after all in and out parameters.
    const RpcValue &v = c.value(c.resultPosition());
    // A null result is not an error; the caller gets nullptr and must check for it.
    if (v.isNull())
        return nullptr;
    QString error;
    std::unique_ptr<T> record = RecordJson::unmarshal<T>(v.bytes, &error);
    // A result whose bytes do not unmarshal throws a Transport RpcError, so ServerCall::classify
    // reports it as a connection failure, with the command text and the unmarshal error in the
    // message.
    if (!record)
        throw RpcError(RpcErrorCode::Transport, u"%1: %2"_s.arg(c.text(), error));
    // The new record is handed to the command, which keeps it; the caller receives only the
    // pointer.
    return c.own(std::move(record));
}

} // namespace

// A null or unopened connection throws InvalidOperationError, which ServerCall::classify files as
// a connection failure. Every command the proxy creates is built on this connection, so it must
// stay open while the proxy is used.
TServerMethods1Client::TServerMethods1Client(ServerConnection *connection) : m_connection(connection)
{
    if (!connection || !connection->isOpen())
        throw InvalidOperationError(u"Connection cannot be nil.  Make sure the connection has been opened."_s);
}

TServerMethods1Client::~TServerMethods1Client() = default;

const ServerMethodCommand *TServerMethods1Client::command(QStringView method) const
{
    // Gives nullptr both for a name the catalogue lacks and for a method this proxy has not run
    // yet.
    const ServerMethodInfo *info = ServerMethodCatalogue::instance().find(method);
    return info ? m_commands.at(info->slot).get() : nullptr;
}

ServerMethodCommand &TServerMethods1Client::run(QStringView method, const QList<RpcValue> &inValues)
{
    // An unknown name throws InvalidOperationError before anything is sent, and that too is
    // classified as a connection failure.
    const ServerMethodInfo *info = ServerMethodCatalogue::instance().find(method);
    if (!info)
        throw InvalidOperationError(u"No server method %1"_s.arg(method));
    // The slot indexes this proxy's command list, extensions included, so each method has at most
    // one command per proxy.
    std::unique_ptr<ServerMethodCommand> &slot = m_commands.at(info->slot);
    if (slot) {
        slot->execute(inValues);
        return *slot;
    }
    // The first call of a method prepares it in the same round trip as it runs.
    slot = std::make_unique<ServerMethodCommand>(*m_connection, info->command);
    slot->prepareAndExecute(info->params, inValues);
    return *slot;
}

QString TServerMethods1Client::EchoString(const QString &Value)
{
    ServerMethodCommand &c = run(u"EchoString", {RpcValue::fromText(Value)});
    // For EchoString the row is "Value:text" with a text result, so the result sits at position 1.
    return c.textAt(c.resultPosition());
}

QString TServerMethods1Client::ReverseString(const QString &Value)
{
    ServerMethodCommand &c = run(u"ReverseString", {RpcValue::fromText(Value)});
    return c.textAt(c.resultPosition());
}

TableReader *TServerMethods1Client::StokAra(const QString &kod, const QString &carino, qint32 satici)
{
    // The three in-values follow the row exactly; carino is sent as text here because the row
    // declares it text, unlike the int32 carino elsewhere.
    ServerMethodCommand &c =
        run(u"StokAra", {RpcValue::fromText(kod), RpcValue::fromText(carino), RpcValue::int32(satici)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::SepetVer(qint32 carino)
{
    ServerMethodCommand &c = run(u"SepetVer", {RpcValue::int32(carino)});
    return c.readerAt(c.resultPosition());
}

QByteArray TServerMethods1Client::SepetVer2(qint32 carino)
{
    ServerMethodCommand &c = run(u"SepetVer2", {RpcValue::int32(carino)});
    // A packet result is read as raw bytes with tableBytesAt, where the reader methods use
    // readerAt.
    return c.tableBytesAt(c.resultPosition());
}

TableReader *TServerMethods1Client::OncekiSiparisler(qint32 carino)
{
    ServerMethodCommand &c = run(u"OncekiSiparisler", {RpcValue::int32(carino)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::OncekiSiparisler2(qint32 carino)
{
    ServerMethodCommand &c = run(u"OncekiSiparisler2", {RpcValue::int32(carino)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::CariEkstreVer(qint32 carino)
{
    ServerMethodCommand &c = run(u"CariEkstreVer", {RpcValue::int32(carino)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::CariEkstreVer2(qint32 carino, double TARIH1, double TARIH2)
{
    ServerMethodCommand &c =
        run(u"CariEkstreVer2", {RpcValue::int32(carino), RpcValue::fromDouble(TARIH1), RpcValue::fromDouble(TARIH2)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::CariEkstreVer2Baslik(qint32 carino, double tarih1)
{
    ServerMethodCommand &c = run(u"CariEkstreVer2Baslik", {RpcValue::int32(carino), RpcValue::fromDouble(tarih1)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::YenilerVer(qint32 carino)
{
    ServerMethodCommand &c = run(u"YenilerVer", {RpcValue::int32(carino)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::ArvenYenilerVer(qint32 carino)
{
    ServerMethodCommand &c = run(u"ArvenYenilerVer", {RpcValue::int32(carino)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::YenilerVerMobile(qint32 carino)
{
    ServerMethodCommand &c = run(u"YenilerVerMobile", {RpcValue::int32(carino)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::KampanyaliVer(qint32 cario, qint32 satici)
{
    // The row names this parameter cario; the value is matched by position, so the Client's own
    // parameter name does not matter.
    ServerMethodCommand &c = run(u"KampanyaliVer", {RpcValue::int32(cario), RpcValue::int32(satici)});
    return c.readerAt(c.resultPosition());
}

QByteArray TServerMethods1Client::KampanyaliVer2(qint32 cario, qint32 satici)
{
    ServerMethodCommand &c = run(u"KampanyaliVer2", {RpcValue::int32(cario), RpcValue::int32(satici)});
    return c.tableBytesAt(c.resultPosition());
}

TableReader *TServerMethods1Client::ArvenKampanyaliVer(qint32 cario, qint32 satici)
{
    ServerMethodCommand &c = run(u"ArvenKampanyaliVer", {RpcValue::int32(cario), RpcValue::int32(satici)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::KampanyaliVermMobil(qint32 cario, qint32 satici)
{
    ServerMethodCommand &c = run(u"KampanyaliVermMobil", {RpcValue::int32(cario), RpcValue::int32(satici)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::DuyuruVer()
{
    // No in-values: the row's parameter list is empty, so the result is the only entry and sits at
    // position 0.
    ServerMethodCommand &c = run(u"DuyuruVer", {});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::DuyuruVer2()
{
    ServerMethodCommand &c = run(u"DuyuruVer2", {});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::BakiyelerVer(qint32 carino)
{
    ServerMethodCommand &c = run(u"BakiyelerVer", {RpcValue::int32(carino)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::BakiyelerVer2(qint32 carino)
{
    ServerMethodCommand &c = run(u"BakiyelerVer2", {RpcValue::int32(carino)});
    return c.readerAt(c.resultPosition());
}

TSonucBilgisi *TServerMethods1Client::BuyukGetir(const QString &idsi)
{
    ServerMethodCommand &c = run(u"BuyukGetir", {RpcValue::fromText(idsi)});
    // Returns nullptr when the server sends a null object.
    return objectResult<TSonucBilgisi>(c);
}

QBuffer *TServerMethods1Client::ResimVer5(qint32 stokno, qint64 &boy)
{
    ServerMethodCommand &c = run(u"ResimVer5", {RpcValue::int32(stokno)});
    // Out values are read from the same command as the result: boy is parameter 1 and the stream
    // result is parameter 2, from the row "stokno:int32, out boy:int64".
    boy = c.int64At(c.outPosition(0));
    return c.streamAt(c.resultPosition());
}

QBuffer *TServerMethods1Client::SAnalPosPdfVer(qint32 sirano, qint64 &boy)
{
    ServerMethodCommand &c = run(u"SAnalPosPdfVer", {RpcValue::int32(sirano)});
    boy = c.int64At(c.outPosition(0));
    return c.streamAt(c.resultPosition());
}

QJsonArray *TServerMethods1Client::ResimVer6(qint32 stokno, qint64 &boy)
{
    ServerMethodCommand &c = run(u"ResimVer6", {RpcValue::int32(stokno)});
    // The result kind is json, returned as the command's parsed array; boy still comes from out
    // position 0 as an int64.
    boy = c.int64At(c.outPosition(0));
    return c.jsonArrayAt(c.resultPosition());
}

TableReader *TServerMethods1Client::StokAraTesmir(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi)
{
    // The record is moved on into recordValue, so the proxy keeps nothing of it; callers that
    // reuse a session record pass a fresh copy, such as one from ServerCall::kopya.
    ServerMethodCommand &c = run(u"StokAraTesmir", {RpcValue::fromText(kod), recordValue(std::move(bilgi))});
    return c.readerAt(c.resultPosition());
}

QByteArray TServerMethods1Client::StokAraGetir(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi)
{
    ServerMethodCommand &c = run(u"StokAraGetir", {RpcValue::fromText(kod), recordValue(std::move(bilgi))});
    return c.tableBytesAt(c.resultPosition());
}

QByteArray TServerMethods1Client::StokAraFerdal2(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi)
{
    ServerMethodCommand &c = run(u"StokAraFerdal2", {RpcValue::fromText(kod), recordValue(std::move(bilgi))});
    return c.tableBytesAt(c.resultPosition());
}

QByteArray TServerMethods1Client::YenilerVer2(qint32 carino)
{
    ServerMethodCommand &c = run(u"YenilerVer2", {RpcValue::int32(carino)});
    return c.tableBytesAt(c.resultPosition());
}

TableReader *TServerMethods1Client::Tunvar(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi)
{
    ServerMethodCommand &c = run(u"Tunvar", {RpcValue::fromText(kod), recordValue(std::move(bilgi))});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::StokAraArven(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi)
{
    ServerMethodCommand &c = run(u"StokAraArven", {RpcValue::fromText(kod), recordValue(std::move(bilgi))});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::StokAraFerdal(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi)
{
    ServerMethodCommand &c = run(u"StokAraFerdal", {RpcValue::fromText(kod), recordValue(std::move(bilgi))});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::TeslimVer()
{
    ServerMethodCommand &c = run(u"TeslimVer", {});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::KargoVer()
{
    ServerMethodCommand &c = run(u"KargoVer", {});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::KargolarVer(qint32 gn)
{
    ServerMethodCommand &c = run(u"KargolarVer", {RpcValue::int32(gn)});
    return c.readerAt(c.resultPosition());
}

qint32 TServerMethods1Client::SepetEkle(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                                        const QString &barkod, const QString &stokadi, double miktar, double kdv,
                                        double fiyat, double indirim, qint32 verenid, qint32 k)
{
    // Eleven in-values, in the row's order; order alone ties each value to its parameter, so two
    // values of the same kind that are swapped go out without any error.
    ServerMethodCommand &c =
        run(u"SepetEkle", {recordValue(std::move(bilgim)), RpcValue::int32(carino), RpcValue::int32(stokno),
                           RpcValue::fromText(barkod), RpcValue::fromText(stokadi), RpcValue::fromDouble(miktar),
                           RpcValue::fromDouble(kdv), RpcValue::fromDouble(fiyat), RpcValue::fromDouble(indirim),
                           RpcValue::int32(verenid), RpcValue::int32(k)});
    return c.int32At(c.resultPosition());
}

qint32 TServerMethods1Client::SepetEkle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                                         const QString &barkod, const QString &stokadi, double miktar, double kdv,
                                         double fiyat, double ind1, qint32 verenid, qint32 k, double ind2, double ind3,
                                         double ind4)
{
    // ind2 to ind4 come after verenid and k, not next to ind1, because that is their place in the
    // SepetEkle2 row.
    ServerMethodCommand &c =
        run(u"SepetEkle2", {recordValue(std::move(bilgim)), RpcValue::int32(carino), RpcValue::int32(stokno),
                            RpcValue::fromText(barkod), RpcValue::fromText(stokadi), RpcValue::fromDouble(miktar),
                            RpcValue::fromDouble(kdv), RpcValue::fromDouble(fiyat), RpcValue::fromDouble(ind1),
                            RpcValue::int32(verenid), RpcValue::int32(k), RpcValue::fromDouble(ind2),
                            RpcValue::fromDouble(ind3), RpcValue::fromDouble(ind4)});
    return c.int32At(c.resultPosition());
}

qint32 TServerMethods1Client::SepetGuncelle(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                                            const QString &barkod, const QString &stokadi, double miktar, double kdv,
                                            double fiyat, double indirim, qint32 verenid, qint32 _sepetsirano)
{
    // Same layout as SepetEkle, with _sepetsirano in the last place instead of k.
    ServerMethodCommand &c =
        run(u"SepetGuncelle", {recordValue(std::move(bilgim)), RpcValue::int32(carino), RpcValue::int32(stokno),
                               RpcValue::fromText(barkod), RpcValue::fromText(stokadi), RpcValue::fromDouble(miktar),
                               RpcValue::fromDouble(kdv), RpcValue::fromDouble(fiyat), RpcValue::fromDouble(indirim),
                               RpcValue::int32(verenid), RpcValue::int32(_sepetsirano)});
    return c.int32At(c.resultPosition());
}

qint32 TServerMethods1Client::SepetGuncelle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                                             const QString &barkod, const QString &stokadi, double miktar, double kdv,
                                             double fiyat, double ind1, qint32 verenid, qint32 _sepetsirano,
                                             double ind2, double ind3, double ind4)
{
    ServerMethodCommand &c =
        run(u"SepetGuncelle2", {recordValue(std::move(bilgim)), RpcValue::int32(carino), RpcValue::int32(stokno),
                                RpcValue::fromText(barkod), RpcValue::fromText(stokadi), RpcValue::fromDouble(miktar),
                                RpcValue::fromDouble(kdv), RpcValue::fromDouble(fiyat), RpcValue::fromDouble(ind1),
                                RpcValue::int32(verenid), RpcValue::int32(_sepetsirano), RpcValue::fromDouble(ind2),
                                RpcValue::fromDouble(ind3), RpcValue::fromDouble(ind4)});
    return c.int32At(c.resultPosition());
}

qint32 TServerMethods1Client::SepetHepsiniSil(std::unique_ptr<TSonucBilgisi> bilgi)
{
    ServerMethodCommand &c = run(u"SepetHepsiniSil", {recordValue(std::move(bilgi))});
    return c.int32At(c.resultPosition());
}

void TServerMethods1Client::CikisGonder(std::unique_ptr<TSonucBilgisi> bilgi)
{
    // The row has no result kind, so resultPosition is -1 and nothing is read back.
    run(u"CikisGonder", {recordValue(std::move(bilgi))});
}

qint32 TServerMethods1Client::SepetSatirSil(std::unique_ptr<TSonucBilgisi> bilgi, qint32 satirno,
                                            const QString &aciklamam)
{
    ServerMethodCommand &c =
        run(u"SepetSatirSil", {recordValue(std::move(bilgi)), RpcValue::int32(satirno), RpcValue::fromText(aciklamam)});
    return c.int32At(c.resultPosition());
}

bool TServerMethods1Client::SiparisKaydet(std::unique_ptr<TSonucBilgisi> BB, qint32 _carino, qint32 _teslim,
                                          qint32 _kargo, const QString &_aciklama, qint32 _verenid, qint32 _kargoyeni)
{
    ServerMethodCommand &c =
        run(u"SiparisKaydet",
            {recordValue(std::move(BB)), RpcValue::int32(_carino), RpcValue::int32(_teslim), RpcValue::int32(_kargo),
             RpcValue::fromText(_aciklama), RpcValue::int32(_verenid), RpcValue::int32(_kargoyeni)});
    // The row's result kind is bool, so the value is read with boolAt.
    return c.boolAt(c.resultPosition());
}

TableReader *TServerMethods1Client::Oncekiler(qint32 carino)
{
    ServerMethodCommand &c = run(u"Oncekiler", {RpcValue::int32(carino)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::SiparisAyrintisi(qint32 carino, qint32 idnosu)
{
    ServerMethodCommand &c = run(u"SiparisAyrintisi", {RpcValue::int32(carino), RpcValue::int32(idnosu)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::SiparisAyrintisi2(qint32 carino, qint32 idnosu)
{
    ServerMethodCommand &c = run(u"SiparisAyrintisi2", {RpcValue::int32(carino), RpcValue::int32(idnosu)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::FaturaGetir(qint32 carino, qint32 idnosu)
{
    ServerMethodCommand &c = run(u"FaturaGetir", {RpcValue::int32(carino), RpcValue::int32(idnosu)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::FaturaAltGetir(qint32 idnosu)
{
    ServerMethodCommand &c = run(u"FaturaAltGetir", {RpcValue::int32(idnosu)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::Tahsilat(qint32 idnosu)
{
    ServerMethodCommand &c = run(u"Tahsilat", {RpcValue::int32(idnosu)});
    return c.readerAt(c.resultPosition());
}

qint32 TServerMethods1Client::SanalposSiranoVer(qint32 idnosu)
{
    ServerMethodCommand &c = run(u"SanalposSiranoVer", {RpcValue::int32(idnosu)});
    return c.int32At(c.resultPosition());
}

qint32 TServerMethods1Client::BakiyeDuzenle(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                                            qint32 siparissirano, double Adet, double Bakiye, const QString &barkod)
{
    // BakiyeDuzenle and BakiyeDegistir share the kBakiye row, so this list and the next one must
    // stay identical in order.
    ServerMethodCommand &c =
        run(u"BakiyeDuzenle", {recordValue(std::move(k)), RpcValue::int32(stokno), RpcValue::int32(sepetsirano),
                               RpcValue::int32(siparissirano), RpcValue::fromDouble(Adet), RpcValue::fromDouble(Bakiye),
                               RpcValue::fromText(barkod)});
    return c.int32At(c.resultPosition());
}

qint32 TServerMethods1Client::BakiyeDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                                             qint32 siparissirano, double Adet, double Bakiye, const QString &barkod)
{
    ServerMethodCommand &c =
        run(u"BakiyeDegistir", {recordValue(std::move(k)), RpcValue::int32(stokno), RpcValue::int32(sepetsirano),
                                RpcValue::int32(siparissirano), RpcValue::fromDouble(Adet),
                                RpcValue::fromDouble(Bakiye), RpcValue::fromText(barkod)});
    return c.int32At(c.resultPosition());
}

qint32 TServerMethods1Client::BakiyeFiyatDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                                                  qint32 siparissirano, double Adet, double Bakiye,
                                                  const QString &barkod, double fiyat, double ind)
{
    // The kBakiye layout followed by fiyat and ind, the two extra doubles in this row.
    ServerMethodCommand &c =
        run(u"BakiyeFiyatDegistir",
            {recordValue(std::move(k)), RpcValue::int32(stokno), RpcValue::int32(sepetsirano),
             RpcValue::int32(siparissirano), RpcValue::fromDouble(Adet), RpcValue::fromDouble(Bakiye),
             RpcValue::fromText(barkod), RpcValue::fromDouble(fiyat), RpcValue::fromDouble(ind)});
    return c.int32At(c.resultPosition());
}

TSiparisDipAyrinti *TServerMethods1Client::SiparisAytintisiDip(qint32 carino, qint32 siranosu)
{
    // The lookup needs the name exactly as the catalogue spells it, SiparisAytintisiDip.
    ServerMethodCommand &c = run(u"SiparisAytintisiDip", {RpcValue::int32(carino), RpcValue::int32(siranosu)});
    return objectResult<TSiparisDipAyrinti>(c);
}

TableReader *TServerMethods1Client::CariAra(std::unique_ptr<TSonucBilgisi> bil, const QString &aranan)
{
    ServerMethodCommand &c = run(u"CariAra", {recordValue(std::move(bil)), RpcValue::fromText(aranan)});
    return c.readerAt(c.resultPosition());
}

qint32 TServerMethods1Client::SepetSayisi(std::unique_ptr<TSonucBilgisi> bil)
{
    ServerMethodCommand &c = run(u"SepetSayisi", {recordValue(std::move(bil))});
    return c.int32At(c.resultPosition());
}

TTusSonuclari *TServerMethods1Client::TusSonuclariVer(std::unique_ptr<TSonucBilgisi> bil)
{
    ServerMethodCommand &c = run(u"TusSonuclariVer", {recordValue(std::move(bil))});
    // Unmarshals the reply into a TTusSonuclari record of order-state counts, or gives nullptr for
    // a null reply.
    return objectResult<TTusSonuclari>(c);
}

TableReader *TServerMethods1Client::CariSepetVer(std::unique_ptr<TSonucBilgisi> bil, qint32 n)
{
    ServerMethodCommand &c = run(u"CariSepetVer", {recordValue(std::move(bil)), RpcValue::int32(n)});
    return c.readerAt(c.resultPosition());
}

QBuffer *TServerMethods1Client::DosyaIndir(qint64 &size)
{
    ServerMethodCommand &c = run(u"DosyaIndir", {});
    // The declared size and the stream are what copyDeclaredStream compares; size comes from out
    // position 0 in the catalogue's out order.
    size = c.int64At(c.outPosition(0));
    return c.streamAt(c.resultPosition());
}

QBuffer *TServerMethods1Client::BelgeIndir(qint32 sirano, qint64 &size, QString &adi)
{
    // adi is cleared first, so when run throws the caller's variable is left empty rather than
    // keeping a name from an earlier call.
    adi.clear();
    ServerMethodCommand &c = run(u"BelgeIndir", {RpcValue::int32(sirano)});
    size = c.int64At(c.outPosition(0));
    adi = c.textAt(c.outPosition(1));
    return c.streamAt(c.resultPosition());
}

QBuffer *TServerMethods1Client::BelgeIndir2(qint32 sirano, qint64 &size, QString &adi,
                                            std::unique_ptr<TSonucBilgisi> bilgi)
{
    // Same order as BelgeIndir, with the record added after sirano; size and adi are still out
    // parameters 0 and 1.
    adi.clear();
    ServerMethodCommand &c = run(u"BelgeIndir2", {RpcValue::int32(sirano), recordValue(std::move(bilgi))});
    size = c.int64At(c.outPosition(0));
    adi = c.textAt(c.outPosition(1));
    return c.streamAt(c.resultPosition());
}

QString TServerMethods1Client::KayanYaziGetir()
{
    ServerMethodCommand &c = run(u"KayanYaziGetir", {});
    // No in-values; the text result is at position 0.
    return c.textAt(c.resultPosition());
}

QBuffer *TServerMethods1Client::BannerResimVer(qint64 &size)
{
    ServerMethodCommand &c = run(u"BannerResimVer", {});
    // BannerResimVer, BannerResimVer2 and BannerResimVer3 share one shape: no in-values, a size
    // out at position 0 and the stream result at position 1.
    size = c.int64At(c.outPosition(0));
    return c.streamAt(c.resultPosition());
}

QBuffer *TServerMethods1Client::BannerResimVer2(qint64 &size)
{
    ServerMethodCommand &c = run(u"BannerResimVer2", {});
    size = c.int64At(c.outPosition(0));
    return c.streamAt(c.resultPosition());
}

QBuffer *TServerMethods1Client::BannerResimVer3(qint64 &size)
{
    ServerMethodCommand &c = run(u"BannerResimVer3", {});
    size = c.int64At(c.outPosition(0));
    return c.streamAt(c.resultPosition());
}

QBuffer *TServerMethods1Client::RaporGetir(qint32 raporno, qint32 bolum, qint32 idno, qint32 carino,
                                           const QString &saticiadi, double tarih1, double tarih2, qint64 &size)
{
    ServerMethodCommand &c =
        run(u"RaporGetir",
            {RpcValue::int32(raporno), RpcValue::int32(bolum), RpcValue::int32(idno), RpcValue::int32(carino),
             RpcValue::fromText(saticiadi), RpcValue::fromDouble(tarih1), RpcValue::fromDouble(tarih2)});
    // With seven in-values before it, size is parameter 7 and the stream result is parameter 8.
    size = c.int64At(c.outPosition(0));
    return c.streamAt(c.resultPosition());
}

qint32 TServerMethods1Client::KurlariAl(double &usd, double &eur)
{
    ServerMethodCommand &c = run(u"KurlariAl", {});
    // Both rates are out parameters, at positions 0 and 1, and the int32 result is at position 2;
    // no in-values are sent.
    usd = c.doubleAt(c.outPosition(0));
    eur = c.doubleAt(c.outPosition(1));
    return c.int32At(c.resultPosition());
}

TableReader *TServerMethods1Client::BalonGetir(std::unique_ptr<TSonucBilgisi> bil)
{
    ServerMethodCommand &c = run(u"BalonGetir", {recordValue(std::move(bil))});
    // The session record is the only in-value; the result is a reader.
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::TumSiparislerVer(qint32 carino, qint32 stokno)
{
    ServerMethodCommand &c = run(u"TumSiparislerVer", {RpcValue::int32(carino), RpcValue::int32(stokno)});
    return c.readerAt(c.resultPosition());
}

void TServerMethods1Client::SepetSecimGuncelle(qint32 sirano, qint32 secim)
{
    // No result is read; the row declares none.
    run(u"SepetSecimGuncelle", {RpcValue::int32(sirano), RpcValue::int32(secim)});
}

TMobilStoklar *TServerMethods1Client::MobilStokara(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi,
                                                   qint32 neresi, qint32 nekadar)
{
    ServerMethodCommand &c = run(u"MobilStokara", {RpcValue::fromText(kod), recordValue(std::move(bilgi)),
                                                   RpcValue::int32(neresi), RpcValue::int32(nekadar)});
    // objectResult unmarshals the reply as TMobilStoklar, or gives nullptr for a null reply.
    return objectResult<TMobilStoklar>(c);
}

TMobilStok *TServerMethods1Client::MobilStokNoAra(qint32 stokno, std::unique_ptr<TSonucBilgisi> bilgi)
{
    ServerMethodCommand &c = run(u"MobilStokNoAra", {RpcValue::int32(stokno), recordValue(std::move(bilgi))});
    // The record is the second in-value here, after stokno, as the row lists it.
    return objectResult<TMobilStok>(c);
}

TMobilSepetler *TServerMethods1Client::SepetMobilVer(qint32 carino)
{
    ServerMethodCommand &c = run(u"SepetMobilVer", {RpcValue::int32(carino)});
    return objectResult<TMobilSepetler>(c);
}

qint32 TServerMethods1Client::MailGonserCari(const QString &idsi, const QString &baslik, const QString &firmaadi,
                                             const QString &adres1, const QString &adres2, const QString &ilce,
                                             const QString &sehir, const QString &telefon, const QString &fax,
                                             const QString &vd, const QString &vn, const QString &yetkili,
                                             const QString &kullaniciadi, const QString &sifre, const QString &mail,
                                             const QString &kargoambar)
{
    // Sixteen text values in the kMail order.
    ServerMethodCommand &c =
        run(u"MailGonserCari",
            {RpcValue::fromText(idsi), RpcValue::fromText(baslik), RpcValue::fromText(firmaadi),
             RpcValue::fromText(adres1), RpcValue::fromText(adres2), RpcValue::fromText(ilce),
             RpcValue::fromText(sehir), RpcValue::fromText(telefon), RpcValue::fromText(fax), RpcValue::fromText(vd),
             RpcValue::fromText(vn), RpcValue::fromText(yetkili), RpcValue::fromText(kullaniciadi),
             RpcValue::fromText(sifre), RpcValue::fromText(mail), RpcValue::fromText(kargoambar)});
    return c.int32At(c.resultPosition());
}

qint32 TServerMethods1Client::MailGonserCariNormal(const QString &idsi, const QString &baslik, const QString &firmaadi,
                                                   const QString &adres1, const QString &adres2, const QString &ilce,
                                                   const QString &sehir, const QString &telefon, const QString &fax,
                                                   const QString &vd, const QString &vn, const QString &yetkili,
                                                   const QString &kullaniciadi, const QString &sifre,
                                                   const QString &mail, const QString &kargoambar, const QString &konu)
{
    // kMailNormal order: the kMail values followed by konu.
    ServerMethodCommand &c = run(u"MailGonserCariNormal",
                                 {RpcValue::fromText(idsi), RpcValue::fromText(baslik), RpcValue::fromText(firmaadi),
                                  RpcValue::fromText(adres1), RpcValue::fromText(adres2), RpcValue::fromText(ilce),
                                  RpcValue::fromText(sehir), RpcValue::fromText(telefon), RpcValue::fromText(fax),
                                  RpcValue::fromText(vd), RpcValue::fromText(vn), RpcValue::fromText(yetkili),
                                  RpcValue::fromText(kullaniciadi), RpcValue::fromText(sifre), RpcValue::fromText(mail),
                                  RpcValue::fromText(kargoambar), RpcValue::fromText(konu)});
    return c.int32At(c.resultPosition());
}

TMobilCariBilgisi *TServerMethods1Client::MobilCariBilgisiGetir(qint32 sirano, const QString &_idsi)
{
    ServerMethodCommand &c = run(u"MobilCariBilgisiGetir", {RpcValue::int32(sirano), RpcValue::fromText(_idsi)});
    return objectResult<TMobilCariBilgisi>(c);
}

qint32 TServerMethods1Client::AcilisReklamAdet()
{
    ServerMethodCommand &c = run(u"AcilisReklamAdet", {});
    // A bare count with no in-values.
    return c.int32At(c.resultPosition());
}

TAcilisEkran *TServerMethods1Client::AcilisREklamVer(qint32 sira)
{
    ServerMethodCommand &c = run(u"AcilisREklamVer", {RpcValue::int32(sira)});
    // sira is the only in-value; the result is a TAcilisEkran record or nullptr.
    return objectResult<TAcilisEkran>(c);
}

TAcilisEkranlar *TServerMethods1Client::AcilisEkranlarVer()
{
    ServerMethodCommand &c = run(u"AcilisEkranlarVer", {});
    return objectResult<TAcilisEkranlar>(c);
}

TAcilisEkranlariki *TServerMethods1Client::AcilisEkranlarVer2()
{
    ServerMethodCommand &c = run(u"AcilisEkranlarVer2", {});
    return objectResult<TAcilisEkranlariki>(c);
}

qint32 TServerMethods1Client::MobilStokaraGeri(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi, qint32 neresi,
                                               qint32 nekadar, const CallbackRef &geri)
{
    // The callback is the fifth in-value, sent as its channel and id through callbackValue.
    ServerMethodCommand &c =
        run(u"MobilStokaraGeri", {RpcValue::fromText(kod), recordValue(std::move(bilgi)), RpcValue::int32(neresi),
                                  RpcValue::int32(nekadar), callbackValue(geri)});
    return c.int32At(c.resultPosition());
}

TMobilStoklar *TServerMethods1Client::MobilStokaraAdimli(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi,
                                                         qint32 neresi, qint32 nekadar, qint32 ilk, qint32 Adet,
                                                         bool &kalan, qint32 &toplam)
{
    ServerMethodCommand &c =
        run(u"MobilStokaraAdimli", {RpcValue::fromText(kod), recordValue(std::move(bilgi)), RpcValue::int32(neresi),
                                    RpcValue::int32(nekadar), RpcValue::int32(ilk), RpcValue::int32(Adet)});
    // kalan is parameter 6 and toplam parameter 7, after the six in-values, and the object result
    // is parameter 8; both outs are set before objectResult can throw.
    kalan = c.boolAt(c.outPosition(0));
    toplam = c.int32At(c.outPosition(1));
    return objectResult<TMobilStoklar>(c);
}

TableReader *TServerMethods1Client::DepartmanlariGetir()
{
    ServerMethodCommand &c = run(u"DepartmanlariGetir", {});
    // No in-values; the reader result is at position 0.
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::ArvendeAra(const QString &s)
{
    ServerMethodCommand &c = run(u"ArvendeAra", {RpcValue::fromText(s)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::DosyaListesi()
{
    ServerMethodCommand &c = run(u"DosyaListesi", {});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::DosyaListesi2()
{
    ServerMethodCommand &c = run(u"DosyaListesi2", {});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::AcilisEkranlariVerData()
{
    ServerMethodCommand &c = run(u"AcilisEkranlariVerData", {});
    return c.readerAt(c.resultPosition());
}

QString TServerMethods1Client::BuyukResimVer(qint32 stokno, qint32 &boy)
{
    ServerMethodCommand &c = run(u"BuyukResimVer", {RpcValue::int32(stokno)});
    // Here boy is declared int32, unlike the int64 boy of ResimVer5, so it is read with int32At.
    boy = c.int32At(c.outPosition(0));
    return c.textAt(c.resultPosition());
}

void TServerMethods1Client::HttpResimVer(qint32 stokno)
{
    // Nothing is read back; the row has no result.
    run(u"HttpResimVer", {RpcValue::int32(stokno)});
}

QString TServerMethods1Client::KucukResimVer(qint32 stokno)
{
    ServerMethodCommand &c = run(u"KucukResimVer", {RpcValue::int32(stokno)});
    return c.textAt(c.resultPosition());
}

bool TServerMethods1Client::SifremiUnuttum(const QString &idsi, qint32 &mailvarmi)
{
    ServerMethodCommand &c = run(u"SifremiUnuttum", {RpcValue::fromText(idsi)});
    // mailvarmi is parameter 1, after idsi, and the bool result is parameter 2.
    mailvarmi = c.int32At(c.outPosition(0));
    return c.boolAt(c.resultPosition());
}

qint32 TServerMethods1Client::BalonGetir2(qint32 carino, qint32 &sepet, qint32 &yenistok, qint32 &kampnayali,
                                          qint32 &duyuru, qint32 &Bakiye, qint32 &dosya)
{
    ServerMethodCommand &c = run(u"BalonGetir2", {RpcValue::int32(carino)});
    // The six counts are out parameters 1 to 6 in row order, outPosition(0) to outPosition(5), and
    // the int32 result is parameter 7.
    sepet = c.int32At(c.outPosition(0));
    yenistok = c.int32At(c.outPosition(1));
    kampnayali = c.int32At(c.outPosition(2));
    duyuru = c.int32At(c.outPosition(3));
    Bakiye = c.int32At(c.outPosition(4));
    dosya = c.int32At(c.outPosition(5));
    return c.int32At(c.resultPosition());
}

qint32 TServerMethods1Client::MobilSiparisKaydet(qint32 idnosu)
{
    ServerMethodCommand &c = run(u"MobilSiparisKaydet", {RpcValue::int32(idnosu)});
    return c.int32At(c.resultPosition());
}

TableReader *TServerMethods1Client::RaporAlinanSiparisler(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1,
                                                          double tarih2)
{
    // The record comes first, then the two dates as doubles.
    ServerMethodCommand &c = run(u"RaporAlinanSiparisler", {recordValue(std::move(bilgi)), RpcValue::fromDouble(tarih1),
                                                            RpcValue::fromDouble(tarih2)});
    return c.readerAt(c.resultPosition());
}

TableReader *TServerMethods1Client::RaporEnCokSatilanStoklar(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1,
                                                             double tarih2)
{
    ServerMethodCommand &c =
        run(u"RaporEnCokSatilanStoklar",
            {recordValue(std::move(bilgi)), RpcValue::fromDouble(tarih1), RpcValue::fromDouble(tarih2)});
    return c.readerAt(c.resultPosition());
}

QString TServerMethods1Client::CariDurumVer(qint32 carino)
{
    ServerMethodCommand &c = run(u"CariDurumVer", {RpcValue::int32(carino)});
    return c.textAt(c.resultPosition());
}

void TServerMethods1Client::AramaGonderAl(std::unique_ptr<TSonucBilgisi> b, const QString &kod, qint32 Adet)
{
    run(u"AramaGonderAl", {recordValue(std::move(b)), RpcValue::fromText(kod), RpcValue::int32(Adet)});
}

QJsonArray *TServerMethods1Client::CarileriVer()
{
    ServerMethodCommand &c = run(u"CarileriVer", {});
    // A json result with no in-values, returned as the command's parsed array.
    return c.jsonArrayAt(c.resultPosition());
}

QBuffer *TServerMethods1Client::VedoraVer()
{
    ServerMethodCommand &c = run(u"VedoraVer", {});
    // Unlike the other stream methods, this one has no size out parameter, so the stream is the
    // only value returned.
    return c.streamAt(c.resultPosition());
}

QString TServerMethods1Client::SiparisAlinirmi(qint32 carino)
{
    ServerMethodCommand &c = run(u"SiparisAlinirmi", {RpcValue::int32(carino)});
    return c.textAt(c.resultPosition());
}

QString TServerMethods1Client::CariVadeGunGecmismiBul(qint32 carino)
{
    ServerMethodCommand &c = run(u"CariVadeGunGecmismiBul", {RpcValue::int32(carino)});
    return c.textAt(c.resultPosition());
}

namespace {

RpcValue jsonArrayValue(const QJsonArray &array)
{
    // The array goes out as compact JSON text, so [1, 2] is sent as [1,2].
    return RpcValue::json(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

QJsonArray *TServerMethods1Client::HizliSiparisCoz(std::unique_ptr<TSonucBilgisi> bilgi, const QJsonArray &kodlar)
{
    // An extension method, slot 102, the first after the server class's methods.
    ServerMethodCommand &c = run(u"HizliSiparisCoz", {recordValue(std::move(bilgi)), jsonArrayValue(kodlar)});
    return c.jsonArrayAt(c.resultPosition());
}

QJsonArray *TServerMethods1Client::HizliSepetEkle2(std::unique_ptr<TSonucBilgisi> bilgi, const QString &anahtar,
                                                   const QJsonArray &satirlar)
{
    // The key travels as text between the record and the rows array, as the HizliSepetEkle2 row
    // lists them.
    ServerMethodCommand &c =
        run(u"HizliSepetEkle2", {recordValue(std::move(bilgi)), RpcValue::fromText(anahtar), jsonArrayValue(satirlar)});
    return c.jsonArrayAt(c.resultPosition());
}

QByteArray TServerMethods1Client::MuadilleriVer(qint32 stokno, std::unique_ptr<TSonucBilgisi> bilgi)
{
    ServerMethodCommand &c = run(u"MuadilleriVer", {RpcValue::int32(stokno), recordValue(std::move(bilgi))});
    // The equivalents come back as packet bytes, read with tableBytesAt.
    return c.tableBytesAt(c.resultPosition());
}

TSonucBilgisi *TServerMethods1Client::OturumAc(const QString &idsi, const QString &adi, const QString &sifre,
                                               QString &anahtar)
{
    ServerMethodCommand &c =
        run(u"OturumAc", {RpcValue::fromText(idsi), RpcValue::fromText(adi), RpcValue::fromText(sifre)});
    // anahtar is assigned before objectResult runs, so it is already set even if the record then
    // fails to unmarshal.
    anahtar = c.textAt(c.outPosition(0));
    return objectResult<TSonucBilgisi>(c);
}

bool TServerMethods1Client::OturumKapat(const QString &anahtar)
{
    // The key is the only in-value; the bool result is at position 1.
    ServerMethodCommand &c = run(u"OturumKapat", {RpcValue::fromText(anahtar)});
    return c.boolAt(c.resultPosition());
}
