/*
 * Builds the price-change dialog: money boxes for the price (0 to 1e9) and the discount percent (0
 * to 100), and two labels previewing the net and VAT-inclusive price. Both boxes are watched by
 * eventFilter. Each key release recomputes the preview from the text as typed, using
 * FiyatOnizleme::hesapla with the VAT rate given at construction.
 */
#include "account/Tfiyatdegistir.h"

#include "account/SiparisToplami.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// ",0.00 TL": grouped, two decimals, the currency after the number.
QDoubleSpinBox *paraKutusu(const QString &ad, double enFazla, QWidget *parent)
{
    auto *kutu = new QDoubleSpinBox(parent);
    kutu->setObjectName(ad);
    kutu->setDecimals(2);
    kutu->setRange(0, enFazla);
    kutu->setGroupSeparatorShown(true);
    kutu->setSuffix(u" TL"_s);
    // The boxes have no arrow buttons; values are typed, and the preview follows the key releases.
    kutu->setButtonSymbols(QAbstractSpinBox::NoButtons);
    kutu->setAlignment(Qt::AlignRight);
    return kutu;
}

// The value as far as it can be read; 0 when the box holds no number.
double okunan(const QDoubleSpinBox *kutu)
{
    bool sayi = false;
    // The displayed text is parsed in the box's own locale, so separators read as shown; text that
    // does not parse gives 0.
    const double deger = kutu->locale().toDouble(kutu->cleanText(), &sayi);
    return sayi ? deger : 0;
}

} // namespace

Tfiyatdegistir::Tfiyatdegistir(double kdvOrani, QWidget *parent) : QDialog(parent), kdvOrani(kdvOrani)
{
    setObjectName(u"fiyatdegistir"_s);
    setWindowTitle(u"Fiyat Değiştir"_s);
    fiyatKutusu = paraKutusu(u"_fiyat"_s, 1e9, this);
    iskontoKutusu = paraKutusu(u"_iskonto"_s, 100, this);
    fiyatKutusu->installEventFilter(this);
    iskontoKutusu->installEventFilter(this);
    // Both labels show "0" until the first key release.
    netEtiketi = new QLabel(u"0"_s, this);
    netEtiketi->setObjectName(u"LBLNET"_s);
    kdvEtiketi = new QLabel(u"0"_s, this);
    kdvEtiketi->setObjectName(u"LABELKDV"_s);

    auto *form = new QFormLayout;
    form->addRow(u"Fiyat:"_s, fiyatKutusu);
    form->addRow(u"İndirim Oranı %:"_s, iskontoKutusu);
    form->addRow(u"Net Fiyat:"_s, netEtiketi);
    form->addRow(u"KDV Dahil Fiyat:"_s, kdvEtiketi);

    degistirDugmesi = new QPushButton(u"Değiştir"_s, this);
    degistirDugmesi->setObjectName(u"degistir"_s);
    vazgecDugmesi = new QPushButton(u"Vazgeç"_s, this);
    vazgecDugmesi->setObjectName(u"vazgec"_s);
    connect(degistirDugmesi, &QPushButton::clicked, this, &QDialog::accept);
    connect(vazgecDugmesi, &QPushButton::clicked, this, &QDialog::reject);
    auto *dugmeler = new QHBoxLayout;
    dugmeler->addStretch(1);
    dugmeler->addWidget(degistirDugmesi);
    dugmeler->addWidget(vazgecDugmesi);

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->addLayout(form);
    yerlesim->addLayout(dugmeler);
}

void Tfiyatdegistir::FiyatOnizle()
{
    const FiyatOnizleme onizleme = FiyatOnizleme::hesapla(okunan(fiyatKutusu), okunan(iskontoKutusu), kdvOrani);
    netEtiketi->setText(IkiHaneliYaz(onizleme.net));
    kdvEtiketi->setText(IkiHaneliYaz(onizleme.kdvDahil));
}

bool Tfiyatdegistir::eventFilter(QObject *watched, QEvent *event)
{
    // The filter reacts to KeyRelease, so the box already holds the new character when the preview
    // reads it. The event still goes on to the base filter.
    if ((watched == fiyatKutusu || watched == iskontoKutusu) && event->type() == QEvent::KeyRelease)
        FiyatOnizle();
    return QDialog::eventFilter(watched, event);
}
