/*
 * Builds one catalogue grid on its page and sets the column rights for the customer type. It
 * reloads the list each time the page area reports that this page was shown. The server call runs
 * in the background on a cloned connection. The grid stays detached and disabled until
 * YuklemeBitir reattaches it, re-lays it out and refreshes the counters. The suruyor flag blocks a
 * second load, and opening a product, while a load is running.
 */
#include "catalogue/KampanyaYeniListesi.h"

#include "catalogue/KatalogGridleri.h"
#include "catalogue/Tstokayarinti.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "platform/tasks/Arkaplan.h"
#include "records/TSonucBilgisi.h"
#include "server/CagriHatasi.h"
#include "shell/BusyIndicator.h"
#include "shell/ListeGridOlaylari.h"
#include "shell/MusteriTipiEtkisi.h"
#include "shell/PageArea.h"
#include "shell/SayfaSayaclari.h"
#include "shell/SearchBar.h"
#include "util/ListeYukle.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

using namespace Qt::StringLiterals;

KampanyaYeniListesi::KampanyaYeniListesi(Tur tur, const ScreenContext &ekran, SepetIslemleri &sepet, QWidget *sayfa,
                                         QObject *parent)
    : QObject(parent), tur(tur), ekran(ekran), sepet(sepet), listeGrid(new DataGrid(sayfa)),
      liste(new MemoryTable(this))
{
    sayfa->layout()->setContentsMargins(4, 4, 4, 4);
    sayfa->layout()->addWidget(listeGrid);
    liste->setObjectName(tur == Tur::Yeni ? u"YENILER"_s : u"kampstok"_s);
    if (tur == Tur::Yeni)
        KatalogGridleri::yeniGridKur(*listeGrid);
    else
        KatalogGridleri::kampanyaGridKur(*listeGrid);
    // The column rights depend on the session's customer type and on whether this is the new or
    // the campaign list.
    MusteriTipiEtkisi::hesapla(ekran.sbilgi->MusteriTipi())
        .haklar(tur == Tur::Yeni ? Liste::Yeni : Liste::Kampanya)
        .applyTo(*listeGrid);
    listeGrid->attach(liste);
    connect(listeGrid, &DataGrid::rowActivated, this, [this] { UrunAc(); });
    // Edit and open events of the grid go to Duzenle and UrunAc. The handler object is owned by
    // this list and is deleted with it.
    new ListeGridOlaylari(
        *listeGrid, [this] { Duzenle(); }, [this] { UrunAc(); }, this);
    const Sayfa kendi = tur == Tur::Yeni ? Sayfa::YeniStoklar : Sayfa::KampanyaliStoklar;
    // The page area reports every page change; only the page this list was built on starts a load.
    connect(ekran.sayfalar, &PageArea::sayfaGosterildi, this, [this, kendi](Sayfa sayfa) {
        if (sayfa == kendi)
            SayfaGosterildi();
    });
}

void KampanyaYeniListesi::SayfaGosterildi()
{
    // A page shown again during a load does not start a second one.
    if (suruyor)
        return;
    suruyor = true;
    ekran.aramaCubugu->mesgul(tur == Tur::Yeni ? SearchBar::Gosterge::Yeniler : SearchBar::Gosterge::Kampanyali)
        ->show();
    listeGrid->setEnabled(false);
    // The grid is detached and frozen while the table is reloaded, so it does not draw rows that
    // are being replaced.
    listeGrid->detach();
    listeGrid->beginUpdate();

    // The background task captures only the cloned connection and copies of the session values,
    // not this object or the screen context.
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    const qint32 carino = ekran.sbilgi->CARINO();
    const qint32 musteriTipi = ekran.sbilgi->MusteriTipi();
    const Tur hangisi = tur;
    const ServerCall::Options secenek = ekran.cagri(false);
    Arkaplan(this, [klon, carino, musteriTipi, hangisi, secenek] {
        return ServerCall::call(
            *klon,
            [&](TServerMethods1Client &proxy) {
                return ListeOku(hangisi == Tur::Yeni ? proxy.YenilerVer2(carino)
                                                     : proxy.KampanyaliVer2(carino, musteriTipi));
            },
            secenek);
    })->Await([this](CallResult<TableContents> sonuc) { YuklemeBitir(std::move(sonuc)); });
}

void KampanyaYeniListesi::YuklemeBitir(CallResult<TableContents> sonuc)
{
    // A failed load keeps the rows the list showed before.
    if (sonuc.ok())
        ListeYukle(*liste, sonuc.take());
    // The grid is reattached and re-enabled whether or not the load succeeded.
    listeGrid->attach(liste);
    listeGrid->endUpdate();
    listeGrid->setEnabled(true);
    ekran.aramaCubugu->mesgul(tur == Tur::Yeni ? SearchBar::Gosterge::Yeniler : SearchBar::Gosterge::Kampanyali)
        ->hide();
    // Duzenle runs after the grid is enabled again, because for the campaign list it does nothing
    // while the grid is disabled.
    suruyor = false;
    Duzenle();
    // The caption is the server's count of the products, which the rows fetched may fall short of.
    if (sonuc.ok())
        ekran.sayaclar->yenile();
    else
        CagriHatasiGoster(sonuc);
    emit yuklemeBitti(sonuc.ok());
}

void KampanyaYeniListesi::Duzenle()
{
    if (tur == Tur::Kampanya && !listeGrid->isEnabled())
        return;
    // If neither the grid's screen nor a primary screen exists, width 0 is passed to the layout.
    const QScreen *ekranAlani = listeGrid->screen() ? listeGrid->screen() : QGuiApplication::primaryScreen();
    KatalogGridleri::ListeGridDuzenle(*listeGrid, ekranAlani ? ekranAlani->geometry().width() : 0);
}

void KampanyaYeniListesi::UrunAc()
{
    const int satir = listeGrid->currentTableRow();
    // Activations during a load are ignored, since the table is about to be replaced.
    if (satir < 0 || suruyor)
        return;
    const qint32 stokno = liste->value(satir, u"STOK_STOKNO"_s).toInt();
    ::UrunAc(ekran, sepet, tur == Tur::Yeni ? AcilisKaynagi::YeniStoklar : AcilisKaynagi::KampanyaliStoklar, *liste,
             stokno);
}
