/*
 * Builds the search row from left to right: picture, stretching search box, the two flat buttons,
 * the hidden customer button, one hidden busy indicator per Gosterge value, and a final stretch
 * that keeps everything packed to the left. Each widget gets an object name so the style sheet can
 * target it. The header's accessors hand out the pointers stored here, and mesgul reaches an
 * indicator by its Gosterge value.
 */
#include "shell/SearchBar.h"

#include "shell/ArtWork.h"
#include "shell/BusyIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int Yukseklik = 35;
constexpr int AramaYaziBoyu = 15;

// Flat until hovered, and NoFocus so that clicking it leaves the keyboard focus in the search box.
QToolButton *hizliDugme(const QString &ad, const QString &ipucu, const QIcon &simge, QWidget *parent)
{
    auto *dugme = new QToolButton(parent);
    dugme->setObjectName(ad);
    dugme->setToolTip(ipucu);
    dugme->setIcon(simge);
    dugme->setAutoRaise(true);
    dugme->setFocusPolicy(Qt::NoFocus);
    return dugme;
}
} // namespace

SearchBar::SearchBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(u"arapanel"_s);
    setFixedHeight(Yukseklik);

    auto *resim = new QLabel(this);
    resim->setPixmap(ArtWork::aramaResmi(24));

    aramaKutusu = new QLineEdit(this);
    aramaKutusu->setObjectName(u"araedit"_s);
    QFont yazi = aramaKutusu->font();
    yazi.setPointSize(AramaYaziBoyu);
    aramaKutusu->setFont(yazi);
    // The stretch factor 1 given below hands this box the spare width, but only between 360 and
    // 520 pixels.
    aramaKutusu->setMinimumWidth(360);
    aramaKutusu->setMaximumWidth(520);

    ara = hizliDugme(u"arabuton"_s, u"Ara"_s, ArtWork::araSimgesi(), this);
    temizle = hizliDugme(u"temizlebuton"_s, u"Temizle"_s, ArtWork::temizleSimgesi(), this);

    musteriDugmesi = new QPushButton(u"Başka Cari Seç"_s, this);
    musteriDugmesi->setObjectName(u"musteritus"_s);
    // Starts hidden; nothing in this constructor shows it.
    musteriDugmesi->hide();

    auto *yerlesim = new QHBoxLayout(this);
    yerlesim->setContentsMargins(6, 2, 6, 2);
    yerlesim->setSpacing(4);
    yerlesim->addWidget(resim);
    yerlesim->addWidget(aramaKutusu, 1);
    yerlesim->addWidget(ara);
    yerlesim->addWidget(temizle);
    yerlesim->addSpacing(8);
    yerlesim->addWidget(musteriDugmesi);
    // Object names for the style sheet, in the order of Gosterge.
    const QString adlar[GostergeSayisi] = {u"gifstokara"_s, u"gifyeniler"_s, u"gifkampanyali"_s,
                                           u"gifduyuru"_s,  u"gifekstre"_s,  u"gifoncekiler"_s};
    // gostergeler is filled in enum order, so mesgul(Gosterge::Ekstre) returns the fifth
    // indicator, named gifekstre.
    for (int i = 0; i < GostergeSayisi; ++i) {
        auto *gosterge = new BusyIndicator(this);
        gosterge->setObjectName(adlar[i]);
        gosterge->hide();
        gostergeler[i] = gosterge;
        yerlesim->addWidget(gosterge);
    }
    yerlesim->addStretch(1);
}
