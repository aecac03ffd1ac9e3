/*
 * Builds the fixed-height footer of the order windows and fills it from an order's footer record
 * and its totals. The constructor lays out, from left to right, the info form, two read-only note
 * boxes, the totals group and a column of buttons. It keeps the value labels in the deger and
 * tutar arrays, so the accessors and the two fill methods work only after construction has built
 * them. dipGoster writes the record's texts and notes, and toplamGoster writes the formatted
 * amounts.
 */
#include "account/SiparisDipPaneli.h"

#include "account/SiparisToplami.h"
#include "records/TSiparisDipAyrinti.h"
#include "shell/ToplamPaneli.h"
#include "util/ParaBicimi.h"
#include "util/SatirToplami.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPlainTextEdit *notKutusu(const QString &ad, QWidget *parent)
{
    auto *kutu = new QPlainTextEdit(parent);
    kutu->setObjectName(ad);
    kutu->setReadOnly(true);
    return kutu;
}

// The caption sits above the box with no margins, and stretch factor 1 gives the box all the
// height the label leaves.
QWidget *basliklaKutu(const QString &baslik, QPlainTextEdit *kutu, QWidget *parent)
{
    auto *yer = new QWidget(parent);
    auto *yerlesim = new QVBoxLayout(yer);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    yerlesim->addWidget(new QLabel(baslik, yer));
    yerlesim->addWidget(kutu, 1);
    return yer;
}

} // namespace

SiparisDipPaneli::SiparisDipPaneli(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"altpanel"_s);
    sizinNot = notKutusu(u"_sizin"_s, this);
    bizimNot = notKutusu(u"_bizim"_s, this);

    kapatDugmesi = new QPushButton(u"Kapat"_s, this);
    kapatDugmesi->setObjectName(u"kapat"_s);
    excelDugmesi = new QPushButton(u"Excel Kaydet"_s, this);
    excelDugmesi->setObjectName(u"excelkaydet"_s);
    // The column holds Kapat at index 0, Excel Kaydet at 1, then a stretch that keeps the buttons
    // at the top.
    dugmeler = new QVBoxLayout;
    dugmeler->addWidget(kapatDugmesi);
    dugmeler->addWidget(excelDugmesi);
    dugmeler->addStretch(1);

    auto *yerlesim = new QHBoxLayout(this);
    yerlesim->setContentsMargins(4, 4, 4, 4);
    // The info and totals groups keep their natural width, while the two note columns each have
    // stretch 1 and so split the remaining width equally.
    yerlesim->addWidget(bilgiGrubu());
    yerlesim->addWidget(basliklaKutu(u"Mesajınız:"_s, sizinNot, this), 1);
    yerlesim->addWidget(basliklaKutu(u"Siparişi Alanın Notu:"_s, bizimNot, this), 1);
    yerlesim->addWidget(tutarGrubu());
    yerlesim->addLayout(dugmeler);
    setFixedHeight(190);
}

QWidget *SiparisDipPaneli::bilgiGrubu()
{
    auto *grup = new QGroupBox(u"Sipariş Bilgileri"_s, this);
    auto *yerlesim = new QFormLayout(grup);
    // The row order fixes the indices the accessors read: 0 is the order state, 1 delivery type, 2
    // cargo type, 3 cargo, 4 the one who placed it.
    const std::pair<QString, QString> satirlar[5] = {{u"Sipariş Durumu:"_s, u"_sipdurun"_s},
                                                     {u"Teslim Cinsi:"_s, u"_teslimcinsi"_s},
                                                     {u"Kargo Cinsi:"_s, u"_kargocinsi"_s},
                                                     {u"Kargo:"_s, u"_kargo"_s},
                                                     {u"Veren:"_s, u"_veren"_s}};
    for (int i = 0; i < 5; ++i) {
        deger[i] = new QLabel(grup);
        deger[i]->setObjectName(satirlar[i].second);
        deger[i]->setMinimumWidth(160);
        yerlesim->addRow(satirlar[i].first, deger[i]);
    }
    return grup;
}

QWidget *SiparisDipPaneli::tutarGrubu()
{
    auto *grup = new QGroupBox(u"Tutar"_s, this);
    auto *panel = new ToplamPaneli(120, grup);
    auto *yerlesim = new QVBoxLayout(grup);
    yerlesim->addWidget(panel);
    // tutar is indexed directly by ToplamPaneli::Satir values from Toplam to GenelToplam, so those
    // values must lie within 0..4 to stay inside the array.
    for (int satir = ToplamPaneli::Toplam; satir <= ToplamPaneli::GenelToplam; ++satir)
        tutar[satir] = panel->deger(ToplamPaneli::Satir(satir));
    return grup;
}

void SiparisDipPaneli::dugmeEkle(QPushButton *dugme)
{
    dugme->setParent(this);
    // Index 2 puts the button after Excel Kaydet and before the stretch; each later call inserts
    // at the same place, so the most recently added button sits directly under Excel Kaydet.
    dugmeler->insertWidget(2, dugme);
}

void SiparisDipPaneli::dipGoster(const TSiparisDipAyrinti &dip, bool saticiNotuyla)
{
    sipdurun()->setText(dip.Durumu());
    teslimcinsi()->setText(dip.TeslimCinsi());
    kargocinsi()->setText(dip.KargoCinsi());
    kargo()->setText(dip.Kargo());
    veren()->setText(dip.Veren());
    sizinNot->setPlainText(dip.SizinMesaj());
    // The memo text comes from BizimNotuYazisi, which adds the representative's note only when
    // saticiNotuyla is set and that note is not blank.
    bizimNot->setPlainText(BizimNotuYazisi(dip, saticiNotuyla));
}

void SiparisDipPaneli::toplamGoster(const SatirToplami &t)
{
    // Four amounts use ParaYaz; only the grand total goes through IkiHaneliYaz's two-integer-digit
    // pattern.
    aratoplaml()->setText(ParaYaz(t.toplam));
    indiriml()->setText(ParaYaz(t.indirim));
    vergil()->setText(ParaYaz(t.vergi));
    nettutarl()->setText(ParaYaz(t.net));
    geneltoplaml()->setText(IkiHaneliYaz(t.genel));
}
