/*
 * Connects the main window's order pages and menu actions to the windows they open. The
 * constructor creates the previous-orders page and connects its actions. It also follows the page
 * area, so the balances window of the Bakiyeler page is built when that page shows and deleted
 * when another page shows. The balances, movements and reports windows are stack dialogs that
 * block in exec until closed.
 */
#include "account/Siparisler.h"

#include "account/BakiyeSiparisler.h"
#include "account/OncekiSiparisler.h"
#include "account/Raporlar.h"
#include "account/SiparisHareketleri.h"
#include "account/TekrarSiparis.h"
#include "catalogue/StokListesi.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "shell/PageArea.h"

#include <QAction>

using namespace Qt::StringLiterals;

Siparisler::Siparisler(const ScreenContext &ekran, SepetIslemleri &sepet, QObject *parent)
    : QObject(parent), ekran(ekran), sepet(sepet),
      onceki(new OncekiSiparisler(ekran, ekran.sayfalar->sayfa(Sayfa::OncekiSiparisler), this))
{
    connect(onceki->siparisBakiyeleri(), &QAction::triggered, this, &Siparisler::BakiyelerAc);
    connect(onceki->tumSiparisler(), &QAction::triggered, this, [this] { HareketlerAc(0); });
    connect(onceki, &OncekiSiparisler::tekrarSiparisIstendi, this, &Siparisler::TekrarSiparisVer);
    connect(ekran.sayfalar, &PageArea::sayfaGosterildi, this,
            [this](Sayfa gosterilen) { BakiyeSayfasi(gosterilen == Sayfa::Bakiyeler); });
}

Tbakiyesiparisler *Siparisler::bakiyeSekmesi() const
{
    return bakiyeler;
}

void Siparisler::BakiyeSayfasi(bool gosterildi)
{
    if (!gosterildi) {
        // The next showing builds a fresh window.
        delete bakiyeler.data();
        return;
    }
    // Showing the page again while its window exists keeps that window and the data it already
    // loaded.
    if (bakiyeler)
        return;
    QWidget *sayfa = ekran.sayfalar->sayfa(Sayfa::Bakiyeler);
    bakiyeler = new Tbakiyesiparisler(ekran, *ekran.sbilgi, BakiyeAcilisi::Sekme, sayfa);
    // The window is fitted into the page and starts its load before it is shown.
    bakiyeler->sayfayaYerles(sayfa);
    bakiyeler->BakiyeAlalim();
    bakiyeler->show();
}

void Siparisler::BakiyelerAc()
{
    Tbakiyesiparisler pencere(ekran, *ekran.sbilgi, BakiyeAcilisi::Dialog, ekran.anaPencere);
    pencere.BakiyeAlalim();
    pencere.Goster();
    pencere.exec();
}

void Siparisler::HareketlerAc(qint32 stokno)
{
    Ttumsiparisler pencere(ekran, stokno, ekran.anaPencere);
    // Getir only starts the background load; its result arrives while exec runs the dialog's event
    // loop.
    pencere.Getir();
    pencere.Goster();
    pencere.exec();
}

void Siparisler::RaporlarAc()
{
    Traporform pencere(ekran, ekran.anaPencere);
    pencere.exec();
}

void Siparisler::TekrarSiparisVer(const MemoryTable &satirlar)
{
    TekrarSiparis::TekrarSiparisVer(ekran, sepet, satirlar);
}

void Siparisler::stokMenusunuBagla(StokListesi &stok)
{
    stok.siparisBakiyeleri()->setEnabled(true);
    stok.siparisleriGoster()->setEnabled(true);
    connect(stok.siparisBakiyeleri(), &QAction::triggered, this, &Siparisler::BakiyelerAc);
    // stok is captured by reference, so the stock list must outlive these connections.
    connect(stok.siparisleriGoster(), &QAction::triggered, this, [this, &stok] {
        const int satir = stok.grid().currentTableRow();
        // Nothing opens when no row is current (a negative row) or when the row is past the
        // table's end.
        if (satir < 0 || satir >= stok.stok().rowCount())
            return;
        HareketlerAc(stok.stok().value(satir, u"STOK_STOKNO"_s).toInt());
    });
}
