/*
 * Turns rows of cells into quick order lines. A header row is found from caption words and scored
 * to choose the number and quantity columns. Each later row becomes a line holding its code and
 * quantity text. birlestir then parses every quantity through DecimalText and SepetMiktari and
 * folds lines with the same anahtar into the first of them. numaraKisaltmalari must equal a whole
 * caption word, while the other word lists also match inside a word.
 */
#include "basket/HizliSiparisAyristir.h"

#include "platform/import/DecimalText.h"
#include "records/SepetMiktari.h"
#include "util/TurkceHarf.h"

#include <QHash>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Caption words, upper case without Turkish marks ("Parça Adı" → PARCA, ADI).
const QStringList numaraKelimeleri = {u"KOD"_s, u"BARKOD"_s, u"OEM"_s, u"REFERANS"_s, u"CODE"_s, u"SKU"_s, u"EAN"_s};
// Compared as whole words only, so "NOT" or a joined "STOKNO" does not count as a number caption
// through these.
const QStringList numaraKisaltmalari = {u"NO"_s, u"NR"_s, u"REF"_s, u"PN"_s, u"NUMARA"_s, u"NUMARASI"_s, u"NUMBER"_s};
// Matched inside a word, so a joined "STOKADI" still counts as a subject; its ADI ending then
// marks it as a name in numaraPuani.
const QStringList konuKelimeleri = {u"PARCA"_s, u"STOK"_s, u"URUN"_s, u"PART"_s, u"MALZEME"_s, u"ITEM"_s};
const QStringList adKelimeleri = {u"AD"_s,         u"ADI"_s,         u"ISIM"_s,   u"ISMI"_s,
                                  u"NAME"_s,       u"TANIM"_s,       u"TANIMI"_s, u"ACIKLAMA"_s,
                                  u"ACIKLAMASI"_s, u"DESCRIPTION"_s, u"MARKA"_s,  u"MARKASI"_s};
// Matched inside a word: "SIPARISMIKTARI" and "ADETI" both count as quantity captions.
const QStringList miktarKelimeleri = {u"MIKTAR"_s, u"ADET"_s, u"ADED"_s, u"QTY"_s, u"QUANTITY"_s, u"SAYI"_s};

// The words of a caption; none when the cell holds a digit (then it is data, not a caption).
QStringList kelimeler(const QString &hucre)
{
    QStringList sonuc;
    QString kelime;
    // Marks left by the decomposition are skipped without ending the word, so "ÜRÜN" (U, mark, R,
    // U, mark, N) stays one word, URUN; any other character ends the current word.
    for (QChar c : TurkceBuyukHarf(hucre).normalized(QString::NormalizationForm_KD)) {
        // One digit anywhere discards the whole caption: "Parça No 2" yields no words at all.
        if (c.isDigit())
            return {};
        if (c >= u'A' && c <= u'Z') {
            kelime += c;
        } else if (!c.isMark() && !kelime.isEmpty()) {
            sonuc.append(kelime);
            kelime.clear();
        }
    }
    if (!kelime.isEmpty())
        sonuc.append(kelime);
    return sonuc;
}

// True on the first caption word that contains any quantity word.
bool miktarBasligi(const QStringList &sozcukler)
{
    for (const QString &s : sozcukler) {
        for (const QString &m : miktarKelimeleri) {
            if (s.contains(m))
                return true;
        }
    }
    return false;
}

// How surely a caption names the part number column: 2 a number ("Stok Kodu", "Parça No"), 1 a
// bare subject ("Ürün"), 0 anything else, names ("Ürün Adı", "StokAdi") included.
int numaraPuani(const QStringList &sozcukler)
{
    // A number word returns at once; the subject and name flags are only weighed after all words,
    // e.g. "Ürün Adı" sets both and scores 0, "Ürün" scores 1, "Stok Kodu" scores 2 through KOD
    // inside KODU.
    bool konu = false, ad = false;
    for (const QString &s : sozcukler) {
        if (numaraKisaltmalari.contains(s))
            return 2;
        for (const QString &n : numaraKelimeleri) {
            if (s.contains(n))
                return 2;
        }
        for (const QString &k : konuKelimeleri)
            konu = konu || s.contains(k);
        // The endings catch joined names like "URUNADI" that are not whole words of adKelimeleri.
        ad = ad || adKelimeleri.contains(s) || s.endsWith(u"ADI"_s) || s.endsWith(u"ISMI"_s);
    }
    return konu && !ad ? 1 : 0;
}

} // namespace

// hata must not be null; it is written on every call and left empty for an accepted quantity, e.g.
// "abc" fails to parse and gets "Miktar sayı değil.", while a parsed number is still refused when
// SepetMiktari::hata has text for it.
std::optional<double> HizliSiparisAyristir::miktarOku(const QString &metin, QString *hata)
{
    const std::optional<double> miktar = DecimalText::parse(metin);
    *hata = miktar ? SepetMiktari::hata(*miktar) : u"Miktar sayı değil."_s;
    if (!hata->isEmpty())
        return std::nullopt;
    return miktar;
}

QString HizliSiparisAyristir::anahtar(const QString &kod)
{
    // Decomposed, Ş Ğ Ü Ö Ç İ leave their base letter followed by a mark that is dropped.
    QString sonuc;
    for (QChar c : TurkceBuyukHarf(kod).normalized(QString::NormalizationForm_KD)) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            sonuc += c;
    }
    return sonuc;
}

bool HizliSiparisAyristir::baslikMi(const QStringList &satir)
{
    // Any cell that reads as a quantity makes the row data, e.g. "Parça No | 2" is not a header.
    bool baslikVar = false;
    for (const QString &hucre : satir) {
        QString hata;
        if (miktarOku(hucre, &hata))
            return false;
        const QStringList sozcukler = kelimeler(hucre);
        bool konu = false;
        for (const QString &s : sozcukler) {
            for (const QString &k : konuKelimeleri)
                konu = konu || s.contains(k);
        }
        baslikVar = baslikVar || konu || numaraPuani(sozcukler) > 0 || miktarBasligi(sozcukler);
    }
    return baslikVar;
}

HizliSiparisSutunlari HizliSiparisAyristir::sutunlariBul(const QList<QStringList> &hucreler)
{
    HizliSiparisSutunlari sutunlar;
    // Without a header row the defaults stand: number in column 0, quantity in column 1, no row
    // skipped.
    if (hucreler.isEmpty() || !baslikMi(hucreler.first()))
        return sutunlar;
    sutunlar.baslik = true;
    const QStringList &baslik = hucreler.first();
    QList<QStringList> sozcukler;
    for (const QString &hucre : baslik)
        sozcukler.append(kelimeler(hucre));
    // A later quantity caption overwrites an earlier one, so in "Miktar | Kod | Adet" column 2 is
    // the quantity.
    sutunlar.miktar = -1;
    for (int i = 0; i < baslik.size(); ++i) {
        if (miktarBasligi(sozcukler.at(i)))
            sutunlar.miktar = i;
    }
    // Without a number caption, the first column that is neither the quantity nor a name.
    int enIyi = -1, enIyiPuan = -1;
    for (int i = 0; i < baslik.size(); ++i) {
        if (i == sutunlar.miktar)
            continue;
        // A number caption scores 4, a bare subject 2, an empty caption 1, anything else 0; the
        // strict comparison keeps the leftmost among equals, so "Ürün Adı | Stok Kodu | Miktar"
        // gives column 1.
        const int puan = numaraPuani(sozcukler.at(i)) * 2 + (sozcukler.at(i).isEmpty() ? 1 : 0);
        if (puan > enIyiPuan) {
            enIyi = i;
            enIyiPuan = puan;
        }
    }
    // enIyi stays -1 only when the header's one column is the quantity column; kod then falls back
    // to 0.
    sutunlar.kod = enIyi >= 0 ? enIyi : 0;
    // Without a quantity caption, a column without a caption holds the quantities; else none does.
    for (int i = 0; sutunlar.miktar < 0 && i < baslik.size(); ++i) {
        if (i != sutunlar.kod && sozcukler.at(i).isEmpty())
            sutunlar.miktar = i;
    }
    return sutunlar;
}

QList<HizliSiparisSatiri> HizliSiparisAyristir::satirlar(const QList<QStringList> &hucreler)
{
    return satirlar(hucreler, sutunlariBul(hucreler));
}

QList<HizliSiparisSatiri> HizliSiparisAyristir::satirlar(const QList<QStringList> &hucreler,
                                                         const HizliSiparisSutunlari &sutunlar)
{
    QList<HizliSiparisSatiri> liste;
    // A number column set to -1 yields no lines at all.
    if (sutunlar.kod < 0)
        return liste;
    for (qsizetype r = sutunlar.baslik ? 1 : 0; r < hucreler.size(); ++r) {
        const QStringList &hucre = hucreler.at(r);
        HizliSiparisSatiri satir;
        // value() gives an empty string when the row is shorter than the number column.
        satir.kod = hucre.value(sutunlar.kod).trimmed();
        // A number alone orders one piece.
        satir.miktarMetni =
            sutunlar.miktar >= 0 && hucre.size() > sutunlar.miktar ? hucre.at(sutunlar.miktar).trimmed() : u"1"_s;
        // Rows blank in both cells (empty spreadsheet lines) are dropped; a row with only a
        // quantity is kept as a line with no number.
        if (satir.kod.isEmpty() && satir.miktarMetni.isEmpty())
            continue;
        liste.append(satir);
    }
    // Every result passes through birlestir, so quantities are parsed and duplicates summed here
    // too.
    return birlestir(liste);
}

QList<HizliSiparisSatiri> HizliSiparisAyristir::birlestir(const QList<HizliSiparisSatiri> &satirlar)
{
    QList<HizliSiparisSatiri> sonuc;
    QHash<QString, qsizetype> ilkSatir;
    // satir is a copy, so the parsed quantity and its reason written into it are what gets stored.
    for (HizliSiparisSatiri satir : satirlar) {
        const std::optional<double> miktar = miktarOku(satir.miktarMetni, &satir.miktarHatasi);
        satir.miktar = miktar.value_or(0);
        const QString k = anahtar(satir.kod);
        if (k.isEmpty() && satir.kod.isEmpty()) {
            sonuc.append(satir);
            continue;
        }
        // Only good quantities are summed; a line with a bad one stays on its own with its reason.
        const auto bulunan = miktar ? ilkSatir.constFind(k) : ilkSatir.constEnd();
        if (bulunan == ilkSatir.constEnd()) {
            if (miktar)
                ilkSatir.insert(k, sonuc.size());
            sonuc.append(satir);
            continue;
        }
        // Merging keeps the first line's spelling and fields: "W 712/4" with 2 and "w7124" with
        // "1,5" leave one line of 3,5, its text written in Turkish form.
        HizliSiparisSatiri &hedef = sonuc[*bulunan];
        const double toplam = hedef.miktar + satir.miktar;
        hedef.birlesen += satir.birlesen;
        hedef.miktarMetni = QLocale(QLocale::Turkish).toString(toplam, 'g', 15);
        hedef.miktar = toplam;
        // The reason is recomputed because SepetMiktari may refuse the sum even when each part was
        // accepted.
        hedef.miktarHatasi = SepetMiktari::hata(toplam);
    }
    return sonuc;
}
