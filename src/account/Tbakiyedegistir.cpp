/*
 * Builds the balance-change dialog: nine value labels in a form under fixed captions, a quantity
 * box limited to 1–1000 that starts at 1, and "Değiştir"/"Vazgeç". Key presses in the quantity box
 * go through eventFilter, so Enter can accept the dialog from the box directly.
 */
#include "account/Tbakiyedegistir.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tbakiyedegistir::Tbakiyedegistir(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"bakiyedegistir"_s);
    setWindowTitle(u"Bakiye Değiştir"_s);
    auto *form = new QFormLayout;
    // Each pair is a caption and the object name of its value label. The order matches the
    // accessors, which index etiket from 0 to 8.
    const std::pair<QString, QString> satirlar[9] = {{u"Barkod:"_s, u"barkod"_s},
                                                     {u"Açıklama:"_s, u"adi"_s},
                                                     {u"Finish Kod:"_s, u"finishkod"_s},
                                                     {u"Marka:"_s, u"marka"_s},
                                                     {u"Model:"_s, u"model"_s},
                                                     {u"Alınan sipariş:"_s, u"alinansiparis"_s},
                                                     {u"Teslim Edilen:"_s, u"teslimedilen"_s},
                                                     {u"Elimizde:"_s, u"elimizde"_s},
                                                     {u"Eski bakiye:"_s, u"eskibakiye"_s}};
    for (int i = 0; i < 9; ++i) {
        auto *baslik = new QLabel(satirlar[i].first, this);
        etiket[i] = new QLabel(this);
        etiket[i]->setObjectName(satirlar[i].second);
        // Row 7 is "Elimizde:". Its caption is kept so that elimizdeGizle can hide it together
        // with the value.
        if (i == 7)
            elimizdeBaslik = baslik;
        form->addRow(baslik, etiket[i]);
    }
    adetKutusu = new QSpinBox(this);
    adetKutusu->setObjectName(u"adet"_s);
    adetKutusu->setRange(1, 1000);
    adetKutusu->setValue(1);
    adetKutusu->installEventFilter(this);
    form->addRow(u"Yeni bakiye:"_s, adetKutusu);

    degistirDugmesi = new QPushButton(u"Değiştir"_s, this);
    degistirDugmesi->setObjectName(u"degistir"_s);
    vazgecDugmesi = new QPushButton(u"Vazgeç"_s, this);
    vazgecDugmesi->setObjectName(u"vazgec"_s);
    // With auto-default off, Enter does not become a click on either button. Only the filter
    // decides whether Enter accepts.
    degistirDugmesi->setAutoDefault(false);
    vazgecDugmesi->setAutoDefault(false);
    connect(degistirDugmesi, &QPushButton::clicked, this, &QDialog::accept);
    connect(vazgecDugmesi, &QPushButton::clicked, this, &QDialog::reject);
    auto *dugmeler = new QHBoxLayout;
    dugmeler->addStretch(1);
    dugmeler->addWidget(degistirDugmesi);
    dugmeler->addWidget(vazgecDugmesi);

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->addLayout(form);
    yerlesim->addLayout(dugmeler);
    adetKutusu->setFocus();
}

void Tbakiyedegistir::elimizdeGizle()
{
    elimizdeBaslik->hide();
    etiket[7]->hide();
}

bool Tbakiyedegistir::eventFilter(QObject *watched, QEvent *event)
{
    // Enter takes the new balance only when it is above 0, as typed (the box may still hold text
    // outside its range).
    if (watched == adetKutusu && event->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent *>(event)->key();
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            bool sayi = false;
            const int deger = adetKutusu->cleanText().toInt(&sayi);
            if (sayi && deger > 0)
                accept();
            // Enter is consumed even when the value is refused, so it never reaches the box or the
            // dialog. For example, an empty box leaves the dialog open.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
