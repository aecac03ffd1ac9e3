/*
 * Lays the five totals out as a two-column grid, caption in column 0 and value in column 1, one
 * row per Satir value. Pointers to both labels are kept for the deger and baslik accessors. The
 * value labels start empty and are filled by callers.
 */
#include "shell/ToplamPaneli.h"

#include <QGridLayout>
#include <QLabel>

#include <utility>

using namespace Qt::StringLiterals;

ToplamPaneli::ToplamPaneli(int degerGenisligi, QWidget *parent) : QWidget(parent)
{
    auto *yerlesim = new QGridLayout(this);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    const std::pair<QString, QString> satirlar[5] = {{u"Toplam:"_s, u"aratoplaml"_s},
                                                     {u"İndirim Toplam:"_s, u"indiriml"_s},
                                                     {u"Ara Toplam:"_s, u"nettutarl"_s},
                                                     {u"Vergi:"_s, u"vergil"_s},
                                                     {u"Genel Toplam:"_s, u"geneltoplaml"_s}};
    // The row index is the Satir value, so satirlar must stay in the enum's order; row 4 is
    // GenelToplam and gets the bold font on both of its labels.
    for (int satir = 0; satir < 5; ++satir) {
        const auto &[yazi, ad] = satirlar[satir];
        auto *baslik = new QLabel(yazi, this);
        // A caption's name is its value's name plus "baslik", e.g. "vergilbaslik".
        baslik->setObjectName(ad + u"baslik"_s);
        auto *deger = new QLabel(this);
        deger->setObjectName(ad);
        deger->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only a minimum: a long amount widens the column instead of being cut.
        deger->setMinimumWidth(degerGenisligi);
        if (satir == GenelToplam) {
            QFont kalin = baslik->font();
            kalin.setBold(true);
            baslik->setFont(kalin);
            deger->setFont(kalin);
        }
        basliklar[satir] = baslik;
        degerler[satir] = deger;
        yerlesim->addWidget(baslik, satir, 0);
        yerlesim->addWidget(deger, satir, 1);
    }
    // Extra height goes below the totals.
    yerlesim->setRowStretch(5, 1);
}
