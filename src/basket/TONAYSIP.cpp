#include "basket/TONAYSIP.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize PencereBoyu(527, 334);

// Courier New where the system has it, otherwise the system's fixed-pitch font: the colons of the
// summary only line up when every letter is equally wide.
QFont sabitAralikliYazi()
{
    QFont yazi = QFontDatabase::families().contains(u"Courier New"_s)
                     ? QFont(u"Courier New"_s)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    yazi.setStyleHint(QFont::Monospace);
    yazi.setFixedPitch(true);
    yazi.setPixelSize(16);
    yazi.setBold(true);
    return yazi;
}

} // namespace

TONAYSIP::TONAYSIP(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(u"ONAYSIP"_s);
    setWindowTitle(u"Sipariş Onay"_s);
    // A long firm name or note wraps: the window keeps its width and grows downwards.
    setFixedWidth(PencereBoyu.width());
    setMinimumHeight(PencereBoyu.height());
    resize(PencereBoyu);
    setModal(true);

    auto *cerceve = new QFrame(this);
    cerceve->setObjectName(u"ozetcerceve"_s);
    cerceve->setFrameShape(QFrame::StyledPanel);
    ozetLabel = new QLabel(cerceve);
    ozetLabel->setObjectName(u"ozetlabel"_s);
    ozetLabel->setFont(sabitAralikliYazi());
    ozetLabel->setTextFormat(Qt::PlainText);
    ozetLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ozetLabel->setWordWrap(true);
    auto *cerceveYerlesim = new QVBoxLayout(cerceve);
    cerceveYerlesim->addWidget(ozetLabel, 1);

    auto *soru = new QLabel(u"Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"_s, this);
    soru->setObjectName(u"sorulabel"_s);
    QFont soruYazisi = soru->font();
    soruYazisi.setFamily(u"Tahoma"_s);
    soruYazisi.setPixelSize(20);
    soruYazisi.setBold(true);
    soru->setFont(soruYazisi);
    soru->setAlignment(Qt::AlignCenter);
    soru->setWordWrap(true);

    evet = new QPushButton(u"Evet"_s, this);
    evet->setObjectName(u"evetbuton"_s);
    hayir = new QPushButton(u"Hayır"_s, this);
    hayir->setObjectName(u"hayirbuton"_s);
    connect(evet, &QPushButton::clicked, this, &QDialog::accept);
    connect(hayir, &QPushButton::clicked, this, &QDialog::reject);

    auto *dugmeler = new QHBoxLayout;
    dugmeler->addWidget(evet);
    dugmeler->addStretch(1);
    dugmeler->addWidget(hayir);

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->addWidget(cerceve, 1);
    yerlesim->addWidget(soru);
    yerlesim->addLayout(dugmeler);
}

void TONAYSIP::setOzet(const QString &ozet)
{
    ozetMetni = ozet;
    // A label breaks lines at "\n"; a carriage return would show as a stray mark.
    ozetLabel->setText(QString(ozet).replace(u"\r\n"_s, u"\n"_s));
    resize(PencereBoyu.width(), std::max(PencereBoyu.height(), layout()->totalHeightForWidth(PencereBoyu.width())));
}

void TONAYSIP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QWidget *ana = parentWidget()) {
        const QRect alan = ana->window()->frameGeometry();
        move(alan.center() - rect().center());
    }
}
