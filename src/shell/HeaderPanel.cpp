/*
 * Builds the fixed-height header from left to right: the logo, a grid of caption and value labels
 * for user, company and representative, the banner, and the menu button. The value labels, banner
 * and button are kept as members so the owner can fill them in after construction. The menu is
 * passed in rather than created here.
 */
#include "shell/HeaderPanel.h"

#include "shell/ArtWork.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int Yukseklik = 100;
const QSize LogoBoyutu(260, 80);
const QSize BannerBoyutu(409, 100);

// Makes a mouse-selectable value label whose object name is ad, for style sheets and lookups.
QLabel *bilgiEtiketi(const QString &ad, QWidget *parent)
{
    auto *etiket = new QLabel(parent);
    etiket->setObjectName(ad);
    etiket->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long name or contact line is cut at the window's edge; it must not make the window wider
    // than the screen or keep it out of the narrow list layouts.
    etiket->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The Ignored policy drops the size hint as a minimum, so this floor keeps at least 80 pixels
    // of the value visible.
    etiket->setMinimumWidth(80);
    return etiket;
}
} // namespace

HeaderPanel::HeaderPanel(QMenu *genelMenu, QWidget *parent) : QFrame(parent)
{
    setObjectName(u"ustpanel"_s);
    setFixedHeight(Yukseklik);

    auto *logo = new QLabel(this);
    logo->setObjectName(u"logo"_s);
    logo->setPixmap(ArtWork::logo(LogoBoyutu));

    auto *bilgi = new QGridLayout;
    bilgi->setContentsMargins(12, 8, 12, 8);
    bilgi->setHorizontalSpacing(6);
    kullanici = bilgiEtiketi(u"kullanicilbl"_s, this);
    cariadi = bilgiEtiketi(u"cariadilbl"_s, this);
    satici = bilgiEtiketi(u"saticilbl"_s, this);
    const QList<std::pair<QString, QLabel *>> satirlar = {
        {u"Kullanıcı: "_s, kullanici}, {u"Firma: "_s, cariadi}, {u"Temsilci: "_s, satici}};
    // Rows follow the list order: user on row 0, company on row 1, representative on row 2.
    // Captions go right-aligned in column 0 and values left-aligned in column 1.
    for (int satir = 0; satir < satirlar.size(); ++satir) {
        auto *baslik = new QLabel(satirlar[satir].first, this);
        // The dynamic property lets a style sheet pick out the caption labels apart from the value
        // labels.
        baslik->setProperty("baslik", true);
        bilgi->addWidget(baslik, satir, 0, Qt::AlignRight | Qt::AlignVCenter);
        bilgi->addWidget(satirlar[satir].second, satir, 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Column 1 takes the grid's extra width, so the values grow and the captions do not.
    bilgi->setColumnStretch(1, 1);

    banner = new QLabel(this);
    banner->setObjectName(u"bannerresim"_s);
    banner->setFixedSize(BannerBoyutu);
    banner->setAlignment(Qt::AlignCenter);
    // Scaled contents stretch any later pixmap, including one from the server, to the fixed
    // 409×100 box.
    banner->setScaledContents(true);
    banner->setPixmap(ArtWork::varsayilanBanner(BannerBoyutu));

    menuDugmesi = new QToolButton(this);
    menuDugmesi->setObjectName(u"menubuton"_s);
    menuDugmesi->setIcon(ArtWork::menuSimgesi());
    menuDugmesi->setIconSize(QSize(32, 32));
    menuDugmesi->setFixedSize(QSize(64, 64));
    menuDugmesi->setMenu(genelMenu);
    // The picture half opens the menu as well: there is no default action besides it.
    menuDugmesi->setPopupMode(QToolButton::MenuButtonPopup);
    connect(menuDugmesi, &QToolButton::clicked, menuDugmesi, &QToolButton::showMenu);

    auto *yerlesim = new QHBoxLayout(this);
    yerlesim->setContentsMargins(8, 0, 8, 0);
    yerlesim->setSpacing(8);
    yerlesim->addWidget(logo);
    // Only the info grid has a stretch factor, so the logo, banner and button keep their sizes and
    // the labels take up changes in window width.
    yerlesim->addLayout(bilgi, 1);
    yerlesim->addWidget(banner);
    yerlesim->addWidget(menuDugmesi);
}
