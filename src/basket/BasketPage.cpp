#include "BasketPage.h"

#include "GridNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *dugme(const QString &yazi, const QString &ad, QWidget *parent)
{
    auto *d = new QPushButton(yazi, parent);
    d->setObjectName(ad);
    d->setEnabled(false);
    return d;
}

QGroupBox *grup(const QString &baslik, const QString &ad, QWidget *parent)
{
    auto *g = new QGroupBox(baslik, parent);
    g->setObjectName(ad);
    g->setEnabled(false);
    return g;
}

} // namespace

BasketPage::BasketPage(QWidget *parent) : QWidget(parent)
{
    grid = new QTableView(this);
    grid->setObjectName(GridNames::sepet);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->setContentsMargins(4, 4, 4, 4);
    yerlesim->addWidget(grid, 1);
    yerlesim->addWidget(secimCubugu());
    yerlesim->addWidget(siparisPaneli());
}

QWidget *BasketPage::secimCubugu()
{
    auto *cubuk = new QWidget(this);
    auto *yerlesim = new QHBoxLayout(cubuk);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    yerlesim->addWidget(dugme(u"Hepsini Seç"_s, u"hepsinisec"_s, cubuk));
    yerlesim->addWidget(dugme(u"Seçimleri Kaldır"_s, u"secimlerikaldir"_s, cubuk));
    auto *uyari = new QLabel(cubuk);
    uyari->setObjectName(u"lbluyarbakiye"_s);
    yerlesim->addWidget(uyari, 1);
    return cubuk;
}

QWidget *BasketPage::siparisPaneli()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(u"siparispanel"_s);

    auto *teslim = grup(u"Teslim Durumu"_s, u"teslimbox"_s, panel);
    new QVBoxLayout(teslim);
    auto *kargoTuru = grup(u"Kargo Türleri"_s, u"boxkargo"_s, panel);
    new QVBoxLayout(kargoTuru);
    teslim->setMinimumWidth(180);
    kargoTuru->setMinimumWidth(180);

    auto *kargo = grup(u"Kargo"_s, u"kargogrup"_s, panel);
    auto *kargoYerlesim = new QVBoxLayout(kargo);
    auto *firmalar = new QComboBox(kargo);
    firmalar->setObjectName(u"kargocombo"_s);
    firmalar->setEditable(false);
    auto *kargoUyari = new QLabel(kargo);
    kargoUyari->setObjectName(u"uyarikargo"_s);
    kargoUyari->setFixedSize(210, 59);
    kargoUyari->setWordWrap(true);
    kargoYerlesim->addWidget(firmalar);
    kargoYerlesim->addWidget(kargoUyari);
    kargoYerlesim->addStretch(1);

    auto *mesaj = grup(u"Mesaj"_s, u"mesajgrup"_s, panel);
    auto *mesajYerlesim = new QHBoxLayout(mesaj);
    auto *not_ = new QPlainTextEdit(mesaj);
    not_->setObjectName(u"aciklamagir"_s);
    mesajYerlesim->addWidget(not_, 1);
    mesajYerlesim->addWidget(toplamPaneli());

    auto *dugmeler = new QVBoxLayout;
    auto *gonder = dugme(u"Gönder"_s, u"gonderbuton"_s, panel);
    gonder->setDefault(true);
    dugmeler->addWidget(gonder);
    dugmeler->addWidget(dugme(u"Excel Kaydet"_s, u"excelbuton"_s, panel));
    dugmeler->addStretch(1);

    auto *yerlesim = new QHBoxLayout(panel);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    yerlesim->addWidget(teslim);
    yerlesim->addWidget(kargoTuru);
    yerlesim->addWidget(kargo);
    yerlesim->addWidget(mesaj, 1);
    yerlesim->addLayout(dugmeler);
    panel->setFixedHeight(180);
    return panel;
}

QWidget *BasketPage::toplamPaneli()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(u"toplampanel"_s);
    auto *yerlesim = new QGridLayout(panel);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    // The discount and VAT rows appear only when their totals exceed one currency unit.
    const QList<std::tuple<QString, QString, bool>> satirlar = {{u"Toplam:"_s, u"aratoplaml"_s, true},
                                                                {u"İndirim Toplam:"_s, u"indiriml"_s, false},
                                                                {u"Ara Toplam:"_s, u"nettutarl"_s, true},
                                                                {u"Vergi:"_s, u"vergil"_s, false},
                                                                {u"Genel Toplam:"_s, u"geneltoplaml"_s, true}};
    for (int satir = 0; satir < satirlar.size(); ++satir) {
        const auto &[baslikYazisi, ad, gorunur] = satirlar[satir];
        auto *baslik = new QLabel(baslikYazisi, panel);
        baslik->setObjectName(ad + u"baslik"_s);
        auto *deger = new QLabel(panel);
        deger->setObjectName(ad);
        deger->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        deger->setMinimumWidth(120);
        baslik->setVisible(gorunur);
        deger->setVisible(gorunur);
        if (ad == u"geneltoplaml"_s) {
            QFont kalin = baslik->font();
            kalin.setBold(true);
            baslik->setFont(kalin);
            deger->setFont(kalin);
        }
        yerlesim->addWidget(baslik, satir, 0);
        yerlesim->addWidget(deger, satir, 1);
    }
    yerlesim->setRowStretch(satirlar.size(), 1);
    return panel;
}
