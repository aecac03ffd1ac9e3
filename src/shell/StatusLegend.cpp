/*
 * Builds the fixed-height legend row: a caption, then for each stock status code its 18-pixel
 * picture followed by its text, ending in a stretch that keeps the entries on the left. Every text
 * label shares the object name durumyazi and carries its code in the durumKodu property, so a
 * style sheet or code can still tell them apart.
 */
#include "shell/StatusLegend.h"

#include "shell/ArtWork.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
constexpr int Yukseklik = 27;
constexpr int SimgeBoyutu = 18;
} // namespace

StatusLegend::StatusLegend(QWidget *parent) : QFrame(parent)
{
    setObjectName(u"durumpanel"_s);
    setFixedHeight(Yukseklik);

    auto *yerlesim = new QHBoxLayout(this);
    yerlesim->setContentsMargins(8, 0, 8, 0);
    yerlesim->setSpacing(0);
    auto *baslik = new QLabel(u"Durum Açıklaması:    "_s, this);
    baslik->setObjectName(u"durumbaslik"_s);
    yerlesim->addWidget(baslik);

    // Legend order differs from code order: the states a buyer meets most come first.
    const QList<std::pair<int, QString>> durumlar = {{1, u" Stok mevcut  "_s},  {2, u" Telefon Açınız  "_s},
                                                     {3, u" Yolda  "_s},        {5, u" Tedarik Sürecinde "_s},
                                                     {4, u" Özel Sipariş  "_s}, {0, u" Yok  "_s}};
    // The picture is added before the text, so each text sits just right of its own picture.
    for (const auto &[kod, yazi] : durumlar) {
        auto *simge = new QLabel(this);
        simge->setPixmap(ArtWork::durumResmi(kod, SimgeBoyutu));
        auto *aciklama = new QLabel(yazi, this);
        aciklama->setObjectName(u"durumyazi"_s);
        aciklama->setProperty("durumKodu", kod);
        yerlesim->addWidget(simge);
        yerlesim->addWidget(aciklama);
    }
    yerlesim->addStretch(1);
}
