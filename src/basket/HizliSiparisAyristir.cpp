#include "basket/HizliSiparisAyristir.h"

#include "util/TurkceHarf.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QStringList kodBasliklari = {u"KOD"_s, u"PARÇA"_s, u"PARCA"_s, u"STOK"_s, u"BARKOD"_s, u"OEM"_s,
                                   u"ÜRÜN"_s, u"URUN"_s, u"PART"_s, u"CODE"_s, u"MALZEME"_s, u"REFERANS"_s};
const QStringList miktarBasliklari = {u"MİKTAR"_s, u"MIKTAR"_s, u"ADET"_s, u"QTY"_s, u"QUANTITY"_s, u"SAYI"_s};

// A column caption: words without digits ("Stok Kodu", "Miktar"), one of them naming the column.
bool basliktir(const QString &hucre, const QStringList &kelimeler)
{
    for (QChar c : hucre) {
        if (c.isDigit())
            return false;
    }
    const QString buyuk = TurkceBuyukHarf(hucre);
    for (const QString &kelime : kelimeler) {
        if (buyuk.contains(kelime))
            return true;
    }
    return false;
}

} // namespace

std::optional<double> HizliSiparisAyristir::miktarOku(const QString &metin, QString *hata)
{
    QString s = metin.trimmed();
    s.remove(u' ');
    // "1.250,5": dots group thousands; "2,5": the comma is the decimal sign; "1.000" alone is a
    // thousand as a Turkish user writes it, "2.5" a decimal as a spreadsheet might.
    static const QRegularExpression binler(uR"(^[+-]?\d{1,3}(\.\d{3})+$)"_s);
    if (s.contains(u',')) {
        s.remove(u'.');
        s.replace(u',', u'.');
    } else if (binler.match(s).hasMatch()) {
        s.remove(u'.');
    }
    bool ok = false;
    const double miktar = s.toDouble(&ok);
    if (s.isEmpty() || !ok || !std::isfinite(miktar)) {
        *hata = u"Miktar sayı değil."_s;
        return std::nullopt;
    }
    if (miktar <= 0) {
        *hata = u"Miktar sıfırdan büyük olmalı."_s;
        return std::nullopt;
    }
    if (miktar > EnCokMiktar) {
        *hata = u"Miktar en çok 100.000 olabilir."_s;
        return std::nullopt;
    }
    hata->clear();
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
    bool baslikVar = false;
    for (const QString &hucre : satir) {
        QString hata;
        if (miktarOku(hucre, &hata))
            return false;
        baslikVar = baslikVar || basliktir(hucre, kodBasliklari) || basliktir(hucre, miktarBasliklari);
    }
    return baslikVar;
}

QList<HizliSiparisSatiri> HizliSiparisAyristir::satirlar(const QList<QStringList> &hucreler)
{
    int kodSutunu = 0;
    int miktarSutunu = 1;
    qsizetype ilk = 0;
    if (!hucreler.isEmpty() && baslikMi(hucreler.first())) {
        ilk = 1;
        const QStringList &baslik = hucreler.first();
        for (int i = 0; i < baslik.size(); ++i) {
            if (basliktir(baslik.at(i), miktarBasliklari))
                miktarSutunu = i;
        }
        for (int i = 0; i < baslik.size(); ++i) {
            if (i != miktarSutunu && basliktir(baslik.at(i), kodBasliklari)) {
                kodSutunu = i;
                break;
            }
        }
    }
    QList<HizliSiparisSatiri> liste;
    for (qsizetype r = ilk; r < hucreler.size(); ++r) {
        const QStringList &hucre = hucreler.at(r);
        HizliSiparisSatiri satir;
        satir.kod = hucre.value(kodSutunu).trimmed();
        // A number alone orders one piece.
        satir.miktarMetni = hucre.size() > miktarSutunu ? hucre.at(miktarSutunu).trimmed() : u"1"_s;
        if (satir.kod.isEmpty() && satir.miktarMetni.isEmpty())
            continue;
        liste.append(satir);
    }
    return birlestir(liste);
}

QList<HizliSiparisSatiri> HizliSiparisAyristir::birlestir(const QList<HizliSiparisSatiri> &satirlar)
{
    QList<HizliSiparisSatiri> sonuc;
    QHash<QString, qsizetype> ilkSatir;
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
        HizliSiparisSatiri &hedef = sonuc[*bulunan];
        const double toplam = hedef.miktar + satir.miktar;
        hedef.birlesen += satir.birlesen;
        hedef.miktarMetni = QLocale(QLocale::Turkish).toString(toplam, 'g', 15);
        hedef.miktar = toplam;
        if (toplam > EnCokMiktar)
            hedef.miktarHatasi = u"Miktar en çok 100.000 olabilir."_s;
    }
    return sonuc;
}
