/*
 * Builds, once per process, the table of server methods from compact text rows: each row's
 * parameter string is split into RpcParam entries with their in, out and result positions. Slots
 * follow row order, with the extension rows numbered after the server class's rows. Lookups go by
 * bare method name or by the prefixed command text, and both end in the same name-to-slot hash. A
 * malformed kind in any row throws while the table is being built.
 */
#include "server/ServerMethodCatalogue.h"

#include <QStringList>

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Parameters as "name:kind" in declaration order, "out " marking out parameters; the result kind or
// empty. Kinds: int32 int64 double bool text reader packet stream json (JSON array) object (record
// object) callback.
struct Row
{
    // Views over string literals, so the constant rows point at text that lives for the whole
    // program; describe copies the name out with toString.
    QStringView name;
    QStringView params;
    // Empty for a method without a result; describe then leaves resultPosition at -1 and adds no
    // result entry.
    QStringView result;
};

// Shared by MailGonserCari; the sixteen text parameters must stay in the order the client passes
// its values.
constexpr QStringView kMail = u"idsi:text, baslik:text, firmaadi:text, adres1:text, adres2:text, ilce:text, "
                              u"sehir:text, telefon:text, fax:text, vd:text, vn:text, yetkili:text, "
                              u"kullaniciadi:text, sifre:text, mail:text, kargoambar:text";
// kMail with konu appended as a seventeenth text parameter, used by MailGonserCariNormal.
constexpr QStringView kMailNormal = u"idsi:text, baslik:text, firmaadi:text, adres1:text, adres2:text, ilce:text, "
                                    u"sehir:text, telefon:text, fax:text, vd:text, vn:text, yetkili:text, "
                                    u"kullaniciadi:text, sifre:text, mail:text, kargoambar:text, konu:text";
// Shared by BakiyeDuzenle and BakiyeDegistir, which therefore take the same seven in-values in the
// same order.
constexpr QStringView kBakiye = u"k:object, stokno:int32, sepetsirano:int32, siparissirano:int32, Adet:double, "
                                u"Bakiye:double, barkod:text";

// The array size is fixed by MethodCount, so an extra row fails to compile. A missing row leaves
// an empty default Row at the end, which describe turns into a nameless method with no parameters.
// Row order is the slot order the client uses to index its commands, so moving a row renumbers
// every slot after it.
const std::array<Row, ServerMethodCatalogue::MethodCount> kRows{{
    {u"DSServerModuleCreate", u"Sender:object", u""},
    {u"EchoString", u"Value:text", u"text"},
    {u"ReverseString", u"Value:text", u"text"},
    {u"StokAra", u"kod:text, carino:text, satici:int32", u"reader"},
    {u"SepetVer", u"carino:int32", u"reader"},
    {u"SepetVer2", u"carino:int32", u"packet"},
    {u"OncekiSiparisler", u"carino:int32", u"reader"},
    {u"OncekiSiparisler2", u"carino:int32", u"reader"},
    {u"CariEkstreVer", u"carino:int32", u"reader"},
    {u"CariEkstreVer2", u"carino:int32, TARIH1:double, TARIH2:double", u"reader"},
    {u"CariEkstreVer2Baslik", u"carino:int32, tarih1:double", u"reader"},
    {u"YenilerVer", u"carino:int32", u"reader"},
    {u"ArvenYenilerVer", u"carino:int32", u"reader"},
    {u"YenilerVerMobile", u"carino:int32", u"reader"},
    {u"KampanyaliVer", u"cario:int32, satici:int32", u"reader"},
    {u"KampanyaliVer2", u"cario:int32, satici:int32", u"packet"},
    {u"ArvenKampanyaliVer", u"cario:int32, satici:int32", u"reader"},
    {u"KampanyaliVermMobil", u"cario:int32, satici:int32", u"reader"},
    {u"DuyuruVer", u"", u"reader"},
    {u"DuyuruVer2", u"", u"reader"},
    {u"BakiyelerVer", u"carino:int32", u"reader"},
    {u"BakiyelerVer2", u"carino:int32", u"reader"},
    {u"BuyukGetir", u"idsi:text", u"object"},
    {u"ResimVer5", u"stokno:int32, out boy:int64", u"stream"},
    {u"SAnalPosPdfVer", u"sirano:int32, out boy:int64", u"stream"},
    {u"ResimVer6", u"stokno:int32, out boy:int64", u"json"},
    {u"StokAraTesmir", u"kod:text, bilgi:object", u"reader"},
    {u"StokAraGetir", u"kod:text, bilgi:object", u"packet"},
    {u"StokAraFerdal2", u"kod:text, bilgi:object", u"packet"},
    {u"YenilerVer2", u"carino:int32", u"packet"},
    {u"Tunvar", u"kod:text, bilgi:object", u"reader"},
    {u"StokAraArven", u"kod:text, bilgi:object", u"reader"},
    {u"StokAraFerdal", u"kod:text, bilgi:object", u"reader"},
    {u"TeslimVer", u"", u"reader"},
    {u"KargoVer", u"", u"reader"},
    {u"KargolarVer", u"gn:int32", u"reader"},
    {u"SepetEkle",
     u"bilgim:object, carino:int32, stokno:int32, barkod:text, stokadi:text, miktar:double, kdv:double, "
     u"fiyat:double, indirim:double, verenid:int32, k:int32",
     u"int32"},
    {u"SepetEkle2",
     u"bilgim:object, carino:int32, stokno:int32, barkod:text, stokadi:text, miktar:double, kdv:double, "
     u"fiyat:double, ind1:double, verenid:int32, k:int32, ind2:double, ind3:double, ind4:double",
     u"int32"},
    {u"SepetGuncelle",
     u"bilgim:object, carino:int32, stokno:int32, barkod:text, stokadi:text, miktar:double, kdv:double, "
     u"fiyat:double, indirim:double, verenid:int32, _sepetsirano:int32",
     u"int32"},
    {u"SepetGuncelle2",
     u"bilgim:object, carino:int32, stokno:int32, barkod:text, stokadi:text, miktar:double, kdv:double, "
     u"fiyat:double, ind1:double, verenid:int32, _sepetsirano:int32, ind2:double, ind3:double, ind4:double",
     u"int32"},
    {u"SepetHepsiniSil", u"bilgi:object", u"int32"},
    {u"CikisGonder", u"bilgi:object", u""},
    {u"SepetSatirSil", u"bilgi:object, satirno:int32, aciklamam:text", u"int32"},
    {u"SiparisKaydet",
     u"BB:object, _carino:int32, _teslim:int32, _kargo:int32, _aciklama:text, _verenid:int32, _kargoyeni:int32",
     u"bool"},
    {u"Oncekiler", u"carino:int32", u"reader"},
    {u"SiparisAyrintisi", u"carino:int32, idnosu:int32", u"reader"},
    {u"SiparisAyrintisi2", u"carino:int32, idnosu:int32", u"reader"},
    {u"FaturaGetir", u"carino:int32, idnosu:int32", u"reader"},
    {u"FaturaAltGetir", u"idnosu:int32", u"reader"},
    {u"Tahsilat", u"idnosu:int32", u"reader"},
    {u"SanalposSiranoVer", u"idnosu:int32", u"int32"},
    {u"BakiyeDuzenle", kBakiye, u"int32"},
    {u"BakiyeDegistir", kBakiye, u"int32"},
    {u"BakiyeFiyatDegistir",
     u"k:object, stokno:int32, sepetsirano:int32, siparissirano:int32, Adet:double, Bakiye:double, barkod:text, "
     u"fiyat:double, ind:double",
     u"int32"},
    {u"SiparisAytintisiDip", u"carino:int32, siranosu:int32", u"object"},
    {u"CariAra", u"bil:object, aranan:text", u"reader"},
    {u"SepetSayisi", u"bil:object", u"int32"},
    {u"TusSonuclariVer", u"bil:object", u"object"},
    {u"CariSepetVer", u"bil:object, n:int32", u"reader"},
    {u"DosyaIndir", u"out size:int64", u"stream"},
    {u"BelgeIndir", u"sirano:int32, out size:int64, out adi:text", u"stream"},
    {u"BelgeIndir2", u"sirano:int32, out size:int64, out adi:text, bilgi:object", u"stream"},
    {u"KayanYaziGetir", u"", u"text"},
    {u"BannerResimVer", u"out size:int64", u"stream"},
    {u"BannerResimVer2", u"out size:int64", u"stream"},
    {u"BannerResimVer3", u"out size:int64", u"stream"},
    {u"RaporGetir",
     u"raporno:int32, bolum:int32, idno:int32, carino:int32, saticiadi:text, tarih1:double, tarih2:double, "
     u"out size:int64",
     u"stream"},
    {u"KurlariAl", u"out usd:double, out eur:double", u"int32"},
    {u"BalonGetir", u"bil:object", u"reader"},
    {u"TumSiparislerVer", u"carino:int32, stokno:int32", u"reader"},
    {u"SepetSecimGuncelle", u"sirano:int32, secim:int32", u""},
    {u"MobilStokara", u"kod:text, bilgi:object, neresi:int32, nekadar:int32", u"object"},
    {u"MobilStokNoAra", u"stokno:int32, bilgi:object", u"object"},
    {u"SepetMobilVer", u"carino:int32", u"object"},
    {u"MailGonserCari", kMail, u"int32"},
    {u"MailGonserCariNormal", kMailNormal, u"int32"},
    {u"MobilCariBilgisiGetir", u"sirano:int32, _idsi:text", u"object"},
    {u"AcilisReklamAdet", u"", u"int32"},
    {u"AcilisREklamVer", u"sira:int32", u"object"},
    {u"AcilisEkranlarVer", u"", u"object"},
    {u"AcilisEkranlarVer2", u"", u"object"},
    {u"MobilStokaraGeri", u"kod:text, bilgi:object, neresi:int32, nekadar:int32, geri:callback", u"int32"},
    {u"MobilStokaraAdimli",
     u"kod:text, bilgi:object, neresi:int32, nekadar:int32, ilk:int32, Adet:int32, out kalan:bool, "
     u"out toplam:int32",
     u"object"},
    {u"DepartmanlariGetir", u"", u"reader"},
    {u"ArvendeAra", u"s:text", u"reader"},
    {u"DosyaListesi", u"", u"reader"},
    {u"DosyaListesi2", u"", u"reader"},
    {u"AcilisEkranlariVerData", u"", u"reader"},
    {u"BuyukResimVer", u"stokno:int32, out boy:int32", u"text"},
    {u"HttpResimVer", u"stokno:int32", u""},
    {u"KucukResimVer", u"stokno:int32", u"text"},
    {u"SifremiUnuttum", u"idsi:text, out mailvarmi:int32", u"bool"},
    {u"BalonGetir2",
     u"carino:int32, out sepet:int32, out yenistok:int32, out kampnayali:int32, out duyuru:int32, "
     u"out Bakiye:int32, out dosya:int32",
     u"int32"},
    {u"MobilSiparisKaydet", u"idnosu:int32", u"int32"},
    {u"RaporAlinanSiparisler", u"bilgi:object, tarih1:double, tarih2:double", u"reader"},
    {u"RaporEnCokSatilanStoklar", u"bilgi:object, tarih1:double, tarih2:double", u"reader"},
    {u"CariDurumVer", u"carino:int32", u"text"},
    {u"AramaGonderAl", u"b:object, kod:text, Adet:int32", u""},
    {u"CarileriVer", u"", u"json"},
    {u"VedoraVer", u"", u"stream"},
    {u"SiparisAlinirmi", u"carino:int32", u"text"},
    {u"CariVadeGunGecmismiBul", u"carino:int32", u"text"},
}};

// Our own methods beyond the server class, after it in slot order. A server that predates one
// answers it with error 2 (unknown command); callers then do the same work with the methods above.
const std::array<Row, ServerMethodCatalogue::ExtensionCount> kExtensionRows{{
    {u"HizliSiparisCoz", u"bilgi:object, kodlar:json", u"json"},
    {u"HizliSepetEkle", u"bilgi:object, satirlar:json", u"json"},
    {u"MuadilleriVer", u"stokno:int32, bilgi:object", u"packet"},
    {u"HizliSepetEkle2", u"bilgi:object, anahtar:text, satirlar:json", u"json"},
    {u"OturumAc", u"idsi:text, adi:text, sifre:text, out anahtar:text", u"object"},
    {u"OturumKapat", u"anahtar:text", u"bool"},
}};

// The kind text is trimmed first, because splitting on commas leaves spaces around it. An unknown
// kind throws std::logic_error naming the kind and the method; that happens inside the catalogue's
// constructor, so it escapes the first call to instance().
RpcKind kindOf(QStringView name, QStringView method)
{
    RpcKind kind;
    if (!rpcKindFromName(name.trimmed(), &kind))
        throw std::logic_error(u"method catalogue: bad kind \"%1\" in %2"_s.arg(name, method).toStdString());
    return kind;
}

// Turns one row into its full description: the command text, one RpcParam per listed parameter,
// and a result entry appended last when the row has a result kind.
ServerMethodInfo describe(int slot, const Row &row)
{
    ServerMethodInfo info;
    info.slot = slot;
    info.name = row.name.toString();
    info.command = ServerMethodCatalogue::commandPrefix() + info.name;
    if (!row.params.isEmpty()) {
        // Each comma-separated entry is one parameter, trimmed so that "out " can be tested at its
        // start.
        for (QStringView entry : row.params.split(u',')) {
            entry = entry.trimmed();
            RpcParam p;
            // The "out " prefix is removed (four characters) before the name is read; any entry
            // without it keeps RpcParam's default direction and counts as an in parameter.
            if (entry.startsWith(u"out ")) {
                p.direction = RpcDirection::Out;
                entry = entry.mid(4);
            }
            const qsizetype colon = entry.indexOf(u':');
            p.name = entry.left(colon).trimmed().toString();
            p.kind = kindOf(entry.mid(colon + 1), row.name);
            (p.direction == RpcDirection::Out ? info.outPositions : info.inPositions).append(int(info.params.size()));
            // Positions are taken from params before the append. For ResimVer5 ("stokno:int32, out
            // boy:int64", result stream), stokno goes to 0 in inPositions, boy to 1 in
            // outPositions, and the result to 2 as resultPosition.
            info.params.append(p);
        }
    }
    // The result always comes after every listed parameter, so resultPosition equals the number of
    // in and out parameters.
    if (!row.result.isEmpty()) {
        info.resultPosition = int(info.params.size());
        info.params.append({QString(), kindOf(row.result, row.name), RpcDirection::Result});
    }
    return info;
}

} // namespace

// Fills both lists from their rows and records every name against its slot in one hash, so a
// single lookup covers both.
ServerMethodCatalogue::ServerMethodCatalogue()
{
    m_methods.reserve(MethodCount);
    for (const Row &row : kRows) {
        // A server-class slot is its index in m_methods, 0 to MethodCount - 1.
        const int slot = int(m_methods.size());
        m_methods.append(describe(slot, row));
        // QHash::insert replaces an existing key, so a repeated name would leave find pointing at
        // the later row.
        m_byName.insert(m_methods.constLast().name, slot);
    }
    for (const Row &row : kExtensionRows) {
        // Extension slots continue after the class's: the first extension row gets MethodCount
        // (102), the sixth gets 107.
        const int slot = MethodCount + int(m_extensions.size());
        m_extensions.append(describe(slot, row));
        m_byName.insert(m_extensions.constLast().name, slot);
    }
}

const ServerMethodCatalogue &ServerMethodCatalogue::instance()
{
    // A function-local static is built once, on first use, with thread-safe initialisation; the
    // returned pointers into its lists stay valid because the catalogue never changes afterwards.
    static const ServerMethodCatalogue catalogue;
    return catalogue;
}

const ServerMethodInfo *ServerMethodCatalogue::find(QStringView name) const
{
    // The hash is keyed by QString, so the view is copied for the lookup; names must match
    // exactly, case included.
    const auto it = m_byName.constFind(name.toString());
    if (it == m_byName.constEnd())
        return nullptr;
    // Slots below MethodCount index m_methods directly; higher ones are shifted down by
    // MethodCount into m_extensions.
    return it.value() < MethodCount ? &m_methods.at(it.value()) : &m_extensions.at(it.value() - MethodCount);
}

const ServerMethodInfo *ServerMethodCatalogue::findCommand(QStringView command) const
{
    const QString prefix = commandPrefix();
    // "TServerMethods1.EchoString" becomes find("EchoString"); any text without the prefix gives
    // nullptr.
    if (!command.startsWith(prefix))
        return nullptr;
    return find(command.mid(prefix.size()));
}
