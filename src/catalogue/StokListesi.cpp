#include "catalogue/StokListesi.h"

#include "app/Arkaplan.h"
#include "app/BusyIndicator.h"
#include "app/PageArea.h"
#include "app/SayfaBasligi.h"
#include "app/SearchBar.h"
#include "app/TForm1.h"
#include "catalogue/AramaKutusu.h"
#include "catalogue/KatalogGridleri.h"
#include "catalogue/ListeGridOlaylari.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "server/ServerCall.h"
#include "util/ListeYukle.h"
#include "util/MesajGoster.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

const QString BaglantiHatasi = u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s;

// What the background step hands to the completion step.
struct AramaSonucu
{
    std::atomic<bool> basarili = false;
    qsizetype adet = 0;
};

} // namespace

StokListesi::StokListesi(TForm1 &form, DataGrid &grid, std::function<StokAyrintiBaglami()> baglam)
    : QObject(&grid), form(form), stokgrid(grid), baglam(std::move(baglam)), tablo(new MemoryTable(this)),
      kutu(new AramaKutusu(form.aramaCubugu()->araedit()))
{
    tablo->setObjectName(u"stok"_s);
    KatalogGridleri::stokGridKur(stokgrid);
    stokgrid.attach(tablo);

    // The page area built the menu with its entries disabled; the stock list brings "Sepete Ekle" to
    // life. The other two open windows of the account screens and stay disabled until those exist.
    menu = form.sayfalar()->baglamMenusu(u"popstok"_s);
    if (menu) {
        for (QAction *giris : menu->actions()) {
            if (giris->text() == u"Sepete Ekle"_s) {
                giris->setEnabled(true);
                connect(giris, &QAction::triggered, this, &StokListesi::UrunAc);
            }
        }
    }
    connect(&stokgrid, &DataGrid::rowActivated, this, [this] { UrunAc(); });
    new ListeGridOlaylari(
        stokgrid, [this] { StokGridDuzenle(); }, [this] { UrunAc(); }, this);
}

StokListesi::~StokListesi() = default;

void StokListesi::AramaBaslat()
{
    QLineEdit *araedit = form.aramaCubugu()->araedit();
    if (!araedit->isEnabled())
        return;
    PageArea *sayfalar = form.sayfalar();
    sayfalar->etkinlestir(ArtWork::Sayfa::StokListesi);
    if (araedit->text().trimmed().size() < 3) {
        MesajGoster(u"Lütfen en az 3 harf giriniz !"_s, MesajTuru::Uyari, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
        return;
    }

    // The text goes to the server as it stands, surrounding blanks included.
    const QString metin = araedit->text();
    kutu->hatirla(metin);
    suruyor = true;
    araedit->setEnabled(false);
    form.aramaCubugu()->mesgul(u"gifstokara"_s)->show();
    stokgrid.detach();
    stokgrid.beginUpdate();
    stokgrid.clearFilters();

    std::shared_ptr<ServerConnection> klon = form.bagc().clone();
    std::shared_ptr<TSonucBilgisi> kopya = ServerCall::kopya(form.sbilgi());
    auto sonuc = std::make_shared<AramaSonucu>();
    MemoryTable *hedef = tablo;
    Arkaplan(this, [klon, kopya, metin, hedef, sonuc] {
        try {
            sonuc->basarili = ServerCall::onConnection(
                *klon,
                [&](TServerMethods1Client &proxy) {
                    auto bilgi = std::make_unique<TSonucBilgisi>();
                    bilgi->Kopyala(*kopya);
                    const QByteArray paket = proxy.StokAraGetir(metin, std::move(bilgi));
                    ListeYukle(*hedef, paket);
                    sonuc->adet = hedef->rowCount();
                },
                false);
        } catch (const std::exception &) {
            sonuc->basarili = false;
        }
    })->Await([this, sonuc] { AramaBitir(sonuc->basarili, sonuc->adet); });
}

void StokListesi::KelimeyleAra(const QString &kelime)
{
    QLineEdit *araedit = form.aramaCubugu()->araedit();
    if (!araedit->isEnabled())
        return;
    araedit->setText(kelime);
    AramaBaslat();
}

void StokListesi::AramaBitir(bool basarili, qsizetype adet)
{
    QLineEdit *araedit = form.aramaCubugu()->araedit();
    araedit->setEnabled(true);
    // A failed search shows an empty list rather than a result that no longer matches the box.
    if (!basarili)
        tablo->empty();
    stokgrid.attach(tablo);
    stokgrid.endUpdate();
    suruyor = false;
    if (basarili)
        form.sayfalar()->baslikYaz(ArtWork::Sayfa::StokListesi,
                                   SayfaBasligi(adet, PageArea::sayfaAdi(ArtWork::Sayfa::StokListesi)));
    araedit->selectAll();
    araedit->setFocus();
    form.aramaCubugu()->mesgul(u"gifstokara"_s)->hide();
    StokGridDuzenle();
    if (!basarili) {
        MesajGoster(BaglantiHatasi, MesajTuru::Hata, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
        form.sayfalar()->baslikYaz(ArtWork::Sayfa::StokListesi, PageArea::sayfaAdi(ArtWork::Sayfa::StokListesi));
    }
    emit aramaBitti(basarili);
}

void StokListesi::Temizle()
{
    QLineEdit *araedit = form.aramaCubugu()->araedit();
    if (!araedit->isEnabled())
        return;
    if (tablo->rowCount() > 0) {
        tablo->empty();
        form.sayfalar()->baslikYaz(ArtWork::Sayfa::StokListesi, PageArea::sayfaAdi(ArtWork::Sayfa::StokListesi));
    }
    form.sayfalar()->etkinlestir(ArtWork::Sayfa::StokListesi);
    stokgrid.clearFilters();
    araedit->clear();
    araedit->selectAll();
    araedit->setFocus();
}

void StokListesi::StokGridDuzenle()
{
    if (suruyor || !form.aramaCubugu()->araedit()->isEnabled())
        return;
    KatalogGridleri::StokGridDuzenle(stokgrid, form.width(), form.sayfalar()->kolonHaklari(stokgrid.objectName()));
}

void StokListesi::UrunAc()
{
    const int satir = stokgrid.currentTableRow();
    if (satir < 0 || suruyor)
        return;
    const qint32 stokno = tablo->value(satir, u"STOK_STOKNO"_s).toInt();
    ::UrunAc(baglam(), AcilisKaynagi::StokListesi, *tablo, stokno);
}
