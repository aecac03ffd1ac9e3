#include "catalogue/KampanyaYeniListesi.h"

#include "app/Arkaplan.h"
#include "app/BusyIndicator.h"
#include "app/PageArea.h"
#include "app/SayfaBasligi.h"
#include "app/SearchBar.h"
#include "app/TForm1.h"
#include "catalogue/KatalogGridleri.h"
#include "catalogue/ListeGridOlaylari.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "server/ServerCall.h"
#include "util/ListeYukle.h"
#include "util/MesajGoster.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

struct YuklemeSonucu
{
    std::atomic<bool> basarili = false;
    qsizetype adet = 0;
};

} // namespace

KampanyaYeniListesi::KampanyaYeniListesi(Tur tur, TForm1 &form, DataGrid &grid,
                                         std::function<StokAyrintiBaglami()> baglam)
    : QObject(&grid), tur(tur), form(form), listeGrid(grid), baglam(std::move(baglam)), liste(new MemoryTable(this))
{
    liste->setObjectName(tur == Tur::Yeni ? u"YENILER"_s : u"kampstok"_s);
    if (tur == Tur::Yeni)
        KatalogGridleri::yeniGridKur(listeGrid);
    else
        KatalogGridleri::kampanyaGridKur(listeGrid);
    listeGrid.attach(liste);
    connect(&listeGrid, &DataGrid::rowActivated, this, [this] { UrunAc(); });
    new ListeGridOlaylari(
        listeGrid, [this] { Duzenle(); }, [this] { UrunAc(); }, this);
}

void KampanyaYeniListesi::SayfaGosterildi()
{
    if (suruyor)
        return;
    suruyor = true;
    const QString gosterge = tur == Tur::Yeni ? u"gifyeniler"_s : u"gifkampanyali"_s;
    form.aramaCubugu()->mesgul(gosterge)->show();
    listeGrid.setEnabled(false);
    listeGrid.detach();
    listeGrid.beginUpdate();

    std::shared_ptr<ServerConnection> klon = form.bagc().clone();
    const qint32 carino = form.sbilgi().CARINO();
    const qint32 musteriTipi = form.sbilgi().MusteriTipi();
    const Tur hangisi = tur;
    auto sonuc = std::make_shared<YuklemeSonucu>();
    MemoryTable *hedef = liste;
    Arkaplan(this, [klon, carino, musteriTipi, hangisi, hedef, sonuc] {
        try {
            sonuc->basarili = ServerCall::onConnection(
                *klon,
                [&](TServerMethods1Client &proxy) {
                    const QByteArray paket =
                        hangisi == Tur::Yeni ? proxy.YenilerVer2(carino) : proxy.KampanyaliVer2(carino, musteriTipi);
                    ListeYukle(*hedef, paket);
                    sonuc->adet = hedef->rowCount();
                },
                false);
        } catch (const std::exception &) {
            sonuc->basarili = false;
        }
    })->Await([this, sonuc, gosterge] {
        listeGrid.attach(liste);
        listeGrid.endUpdate();
        listeGrid.setEnabled(true);
        form.aramaCubugu()->mesgul(gosterge)->hide();
        YuklemeBitir(sonuc->basarili, sonuc->adet);
    });
}

void KampanyaYeniListesi::YuklemeBitir(bool basarili, qsizetype adet)
{
    suruyor = false;
    Duzenle();
    if (basarili) {
        const ArtWork::Sayfa sayfa = tur == Tur::Yeni ? ArtWork::Sayfa::YeniStoklar : ArtWork::Sayfa::KampanyaliStoklar;
        form.sayfalar()->baslikYaz(sayfa, SayfaBasligi(adet, tur == Tur::Yeni ? u"Yeni Stoklar"_s : u"Kampanyalı"_s));
    } else {
        MesajGoster(u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s, MesajTuru::Hata, {MesajDugmesi::Tamam},
                    MesajDugmesi::Tamam);
    }
    emit yuklemeBitti(basarili);
}

void KampanyaYeniListesi::Duzenle()
{
    if (tur == Tur::Kampanya && !listeGrid.isEnabled())
        return;
    const QScreen *ekran = listeGrid.screen() ? listeGrid.screen() : QGuiApplication::primaryScreen();
    KatalogGridleri::ListeGridDuzenle(listeGrid, ekran ? ekran->geometry().width() : 0);
}

void KampanyaYeniListesi::UrunAc()
{
    const int satir = listeGrid.currentTableRow();
    if (satir < 0 || suruyor)
        return;
    const qint32 stokno = liste->value(satir, u"STOK_STOKNO"_s).toInt();
    ::UrunAc(baglam(), tur == Tur::Yeni ? AcilisKaynagi::YeniStoklar : AcilisKaynagi::KampanyaliStoklar, *liste,
             stokno);
}
