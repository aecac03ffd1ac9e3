/*
 * Shows one account row as fifteen bold caption and value label pairs in a group box that stays
 * hidden until a valid row is given. The constructor builds one pair per entry of basliklar and
 * records it in degerler in that order. doldur then sets the texts by position, so its list of
 * texts must keep the same order and count as the captions. deger finds a value by its caption
 * text and gives an empty string for an unknown caption.
 */
#include "services/CariBilgileri.h"

#include "platform/table/MemoryTable.h"
#include "platform/table/NumberFormat.h"
#include "util/ParaBicimi.h"

#include <QFormLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// These captions set the order of the form's rows, and doldur must build its texts in the same
// order.
const QStringList basliklar = {u"CariKod:"_s,  u"Cari Adı:"_s, u"Yetkili:"_s, u"Özel Kod:"_s,  u"Ana Grup:"_s,
                               u"Alt Grup:"_s, u"Adres:"_s,    u"Telefon:"_s, u"Fax:"_s,       u"Gsm:"_s,
                               u"Vergi D.:"_s, u"E-mail:"_s,   u"Bakiye:"_s,  u"İndirim %:"_s, u"Vade (Gün):"_s};

} // namespace

CariBilgileri::CariBilgileri(QWidget *parent) : QGroupBox(u"Cari Bilgileri"_s, parent)
{
    setObjectName(u"GroupBox1"_s);
    auto *yerlesim = new QFormLayout(this);
    for (const QString &baslik : basliklar) {
        auto *deger = new QLabel(this);
        // Values can be selected and copied but not edited. Word wrap lets multi-line values such
        // as the address make their row taller.
        deger->setTextInteractionFlags(Qt::TextSelectableByMouse);
        deger->setWordWrap(true);
        auto *etiket = new QLabel(baslik, this);
        QFont kalin = etiket->font();
        kalin.setBold(true);
        etiket->setFont(kalin);
        yerlesim->addRow(etiket, deger);
        degerler.append({baslik, deger});
    }
    hide();
}

void CariBilgileri::doldur(const MemoryTable &tablo, int satir)
{
    // A negative row and a row past the end both hide the group, so no stale values stay visible.
    if (satir < 0 || satir >= tablo.rowCount()) {
        hide();
        return;
    }
    const auto alan = [&tablo, satir](const QString &ad) { return tablo.value(satir, ad).toString(); };
    const QStringList metinler = {
        alan(u"CARIKOD"_s),
        alan(u"CARIADI"_s),
        alan(u"YETKILI"_s),
        alan(u"OZELKOD"_s),
        alan(u"ANAGRUP"_s),
        alan(u"ALTGRUP"_s),
        // The town has no caption of its own: it goes under the two address lines.
        alan(u"ADRES1"_s) + u'\n' + alan(u"ADRES2"_s) + u'\n' + alan(u"ILCE"_s) + u'/' + alan(u"IL"_s),
        alan(u"TEL1"_s) + u'\n' + alan(u"TEL2"_s),
        alan(u"FAX1"_s) + u'\n' + alan(u"FAX2"_s),
        alan(u"GSM"_s),
        alan(u"VERGIDAIRESI"_s) + u'/' + alan(u"VERGINO"_s),
        alan(u"EMAIL"_s),
        ParaYaz(tablo.value(satir, u"TLBAKIYE"_s).toDouble()) + u' ' + alan(u"DURUM"_s),
        NumberFormat::general(tablo.value(satir, u"INDIRIM"_s).toDouble(), NumberFormat::displayLocale()),
        alan(u"VADE"_s),
    };
    // Index i pairs the i-th caption with the i-th text. For example, i = 6 is "Adres:", which
    // receives "line1\nline2\nTOWN/CITY".
    for (qsizetype i = 0; i < degerler.size(); ++i)
        degerler.at(i).second->setText(metinler.at(i));
    show();
}

QString CariBilgileri::deger(const QString &baslik) const
{
    for (const auto &[b, etiket] : degerler) {
        if (b == baslik)
            return etiket->text();
    }
    return {};
}
