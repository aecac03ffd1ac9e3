/*
 * Runs the quick order's two server jobs, looking numbers up and adding lines, through
 * partiPartiYoksaTekTek. The batch method is tried first in one ServerCall::call; when the server
 * answers UnknownCommand or NotImplemented, the same job is run again in a second call with the
 * single-line methods. Lookups yield one candidate list per input code, in input order, read
 * either from the batch answer's JSON (adayOku) or from search packets loaded into a MemoryTable
 * (aramaAdayi). Adds yield one reason per line, empty for a line that went in.
 */
#include "basket/HizliSiparisCagrilari.h"

#include "basket/HizliSiparisAyristir.h"
#include "platform/rpc/RpcError.h"
#include "platform/table/MemoryTable.h"
#include "records/TSonucBilgisi.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Only these two codes switch to the single-line path; any other RpcError is rethrown and fails
// the call.
bool desteklemiyor(const RpcError &hata)
{
    return hata.code() == RpcErrorCode::UnknownCommand || hata.code() == RpcErrorCode::NotImplemented;
}

// barkod is copied from kod, and the price fields used only by the single-line add (kdv, fiyat,
// kampanya, indirimler) are not set from this answer; missing fields read as 0 or empty.
HizliSiparisAdayi adayOku(const QJsonObject &o)
{
    HizliSiparisAdayi a;
    a.stokno = o.value(u"stokno"_s).toInt();
    a.kod = o.value(u"kod"_s).toString();
    a.adi = o.value(u"adi"_s).toString();
    a.marka = o.value(u"marka"_s).toString();
    a.oemno = o.value(u"oemno"_s).toString();
    a.netFiyat = o.value(u"netfiyat"_s).toDouble();
    a.kdvliFiyat = o.value(u"kdvlifiyat"_s).toDouble();
    a.kalan = o.value(u"kalan"_s).toDouble();
    a.barkod = a.kod;
    return a;
}

// A search result's row as a candidate, when one of its numbers is the looked-up one as a whole.
std::optional<HizliSiparisAdayi> aramaAdayi(const MemoryTable &t, int r, const QString &anahtar)
{
    // A row is kept only when one of these columns has exactly the looked-up anahtar, so a row
    // whose number is "W7124" is dropped when the key is "W712".
    bool tutar = false;
    for (const QString &alan : {u"BARKOD"_s, u"BARKOD_BARKODNO"_s, u"OEM1"_s, u"OEM2"_s, u"OEM3"_s, u"OEM4"_s,
                                u"OEMNO"_s, u"URETICIKODU"_s, u"FINISHKOD"_s})
        tutar = tutar || HizliSiparisAyristir::anahtar(t.value(r, alan).toString()) == anahtar;
    if (!tutar)
        return std::nullopt;
    HizliSiparisAdayi a;
    a.stokno = t.value(r, u"STOK_STOKNO"_s).toInt();
    a.kod = t.value(r, u"BARKOD"_s).toString();
    a.barkod = a.kod;
    a.adi = t.value(r, u"ADI"_s).toString();
    a.marka = t.value(r, u"MARKA"_s).toString();
    a.oemno = t.value(r, u"OEMNO"_s).toString();
    a.netFiyat = t.value(r, u"NETFIYAT"_s).toDouble();
    a.kdvliFiyat = t.value(r, u"KDVDAHIL"_s).toDouble();
    a.kalan = t.value(r, u"KALAN"_s).toDouble();
    a.kdv = t.value(r, u"KDV"_s).toInt();
    a.fiyat = t.value(r, u"FIYAT"_s).toDouble();
    a.kampanya = t.value(r, u"K"_s).toInt();
    for (int i = 0; i < 4; ++i)
        a.indirimler[i] = t.value(r, u"IND%1"_s.arg(i + 1)).toDouble();
    return a;
}

// For a server without the batch method: one search per distinct number.
QList<QList<HizliSiparisAdayi>> aramaylaCoz(TServerMethods1Client &proxy, const TSonucBilgisi &oturum,
                                            const QStringList &kodlar)
{
    // Results are cached by anahtar, so "W 712/4" and "W7124" cost one search and get the same
    // candidates; a packet that fails to load throws and ends the whole lookup.
    QHash<QString, QList<HizliSiparisAdayi>> bulunan;
    QList<QList<HizliSiparisAdayi>> sonuc;
    for (const QString &kod : kodlar) {
        const QString anahtar = HizliSiparisAyristir::anahtar(kod);
        // Keys shorter than two characters are never searched.
        if (anahtar.size() >= 2 && !bulunan.contains(anahtar)) {
            MemoryTable tablo;
            QString hata;
            if (!tablo.loadPacket(proxy.StokAraGetir(kod, ServerCall::kopya(oturum)), &hata))
                throw std::runtime_error(hata.toStdString());
            QList<HizliSiparisAdayi> adaylar;
            for (int r = 0; r < tablo.rowCount(); ++r) {
                if (std::optional<HizliSiparisAdayi> a = aramaAdayi(tablo, r, anahtar))
                    adaylar.append(*a);
            }
            bulunan.insert(anahtar, adaylar);
        }
        // For an unsearched key value() returns an empty list, so every code still gets its slot
        // and the result stays aligned with kodlar.
        sonuc.append(bulunan.value(anahtar));
    }
    return sonuc;
}

// parca and tek must return the same type, since the first call's result is returned as CallResult
// of tek's type.
template <class Parca, class Tek>
auto partiPartiYoksaTekTek(ServerConnection &baglanti, ServerCall::Options secenek, Parca &&parca, Tek &&tek)
    -> CallResult<decltype(tek(std::declval<TServerMethods1Client &>()))>
{
    // Set inside the first call when the server lacks the batch method; the empty value that call
    // returns is then discarded and tek runs in a second call with the same options.
    bool eski = false;
    auto sonuc = ServerCall::call(
        baglanti,
        [&](TServerMethods1Client &proxy) {
            try {
                return parca(proxy);
            } catch (const RpcError &hata) {
                if (!desteklemiyor(hata))
                    throw;
                eski = true;
                return decltype(parca(proxy))();
            }
        },
        secenek);
    if (!eski)
        return sonuc;
    return ServerCall::call(baglanti, std::forward<Tek>(tek), secenek);
}

} // namespace

CallResult<QList<QList<HizliSiparisAdayi>>> HizliSiparisCagrilari::coz(ServerConnection &baglanti,
                                                                       const TSonucBilgisi &oturum,
                                                                       const QStringList &kodlar,
                                                                       ServerCall::Options secenek)
{
    return partiPartiYoksaTekTek(
        baglanti, secenek,
        [&](TServerMethods1Client &proxy) {
            QList<QList<HizliSiparisAdayi>> sonuc;
            // Codes go out in parts of Parti: 2500 codes make calls of 1000, 1000 and 500, their
            // answers appended in order so entry i belongs to kodlar[i]; an empty list makes no
            // call.
            for (qsizetype bas = 0; bas < kodlar.size(); bas += Parti) {
                QJsonArray gonderilen;
                for (const QString &kod : kodlar.mid(bas, Parti))
                    gonderilen.append(kod);
                const QJsonArray *gelen = proxy.HizliSiparisCoz(ServerCall::kopya(oturum), gonderilen);
                // A count that does not match the part throws, so this lambda never returns a
                // partial list.
                if (!gelen || gelen->size() != gonderilen.size())
                    throw std::runtime_error("Sunucunun cevabı satırlarla uyuşmuyor.");
                for (const QJsonValue &satir : *gelen) {
                    QList<HizliSiparisAdayi> adaylar;
                    for (const QJsonValue &urun : satir.toObject().value(u"urunler"_s).toArray())
                        adaylar.append(adayOku(urun.toObject()));
                    sonuc.append(adaylar);
                }
            }
            return sonuc;
        },
        [&](TServerMethods1Client &proxy) { return aramaylaCoz(proxy, oturum, kodlar); });
}

CallResult<HizliEkleme> HizliSiparisCagrilari::ekle(ServerConnection &baglanti, const TSonucBilgisi &oturum,
                                                    const QList<HizliSiparisSatiri> &satirlar, const QString &anahtar,
                                                    ServerCall::Options secenek)
{
    return partiPartiYoksaTekTek(
        baglanti, secenek,
        [&](TServerMethods1Client &proxy) {
            // One object per line with the chosen stokno and the parsed quantity; anahtar goes
            // once with the whole list.
            QJsonArray gonderilen;
            for (const HizliSiparisSatiri &s : satirlar)
                gonderilen.append(QJsonObject{{u"stokno"_s, s.secilen}, {u"miktar"_s, s.miktar}});
            const QJsonArray *gelen = proxy.HizliSepetEkle2(ServerCall::kopya(oturum), anahtar, gonderilen);
            if (!gelen || gelen->size() != gonderilen.size())
                throw std::runtime_error("Sunucunun cevabı satırlarla uyuşmuyor.");
            HizliEkleme sonuc;
            for (const QJsonValue &satir : *gelen) {
                const QJsonObject o = satir.toObject();
                // A line counts as added when its answer carries "sirano"; otherwise its "hata"
                // text is the reason.
                sonuc.nedenler.append(o.contains(u"sirano"_s) ? QString() : o.value(u"hata"_s).toString());
            }
            return sonuc;
        },
        [&](TServerMethods1Client &proxy) {
            HizliEkleme sonuc;
            // Tells the caller the lines went in separately; anahtar is not sent on this path.
            sonuc.tekTek = true;
            for (const HizliSiparisSatiri &s : satirlar) {
                if (sonuc.nedenler.size() > 0 && sonuc.nedenler.last().startsWith(u"Bağlantı koptu"_s)) {
                    sonuc.nedenler.append(u"Bağlantı koptu, gönderilmedi."_s);
                    continue;
                }
                // Without a chosen candidate the name and barcode go empty and every price, tax
                // and discount goes as 0.
                const HizliSiparisAdayi *a = s.secilenAday();
                try {
                    const qint32 alindi = proxy.SepetEkle2(
                        ServerCall::kopya(oturum), oturum.CARINO(), s.secilen, a ? a->barkod : QString(),
                        a ? a->adi : QString(), s.miktar, a ? a->kdv : 0, a ? a->fiyat : 0, a ? a->indirimler[0] : 0,
                        oturum.Sirano(), a ? a->kampanya : 0, a ? a->indirimler[1] : 0, a ? a->indirimler[2] : 0,
                        a ? a->indirimler[3] : 0);
                    // Only a reply of 1 counts as taken; any other value gives the line a reason.
                    sonuc.nedenler.append(alindi == 1 ? QString() : u"Sunucu satırı almadı."_s);
                } catch (const RpcError &hata) {
                    // A line the server refuses keeps the others going; a broken connection ends the
                    // add with what went in so far.
                    sonuc.nedenler.append(hata.code() == RpcErrorCode::Transport
                                              ? u"Bağlantı koptu: sepete girip girmediği bilinmiyor."_s
                                              : hata.message());
                }
            }
            return sonuc;
        });
}
