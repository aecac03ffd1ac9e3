#include "catalogue/Katalog.h"

#include "app/GridNames.h"
#include "app/PageArea.h"
#include "app/SearchBar.h"
#include "app/TForm1.h"
#include "catalogue/KampanyaYeniListesi.h"
#include "catalogue/StokListesi.h"
#include "platform/grid/DataGrid.h"

#include <QToolButton>

Katalog::Katalog(TForm1 &form, Deployment dagitim, SepetIslemleri *sepet)
    : QObject(&form), form(form), dagitim(std::move(dagitim)), sepetIslemleri(sepet)
{
    PageArea *sayfalar = form.sayfalar();
    auto baglamVer = [this] { return baglam(); };
    stok = new StokListesi(form, *sayfalar->veriGrid(GridNames::stok), baglamVer);
    yeni =
        new KampanyaYeniListesi(KampanyaYeniListesi::Tur::Yeni, form, *sayfalar->veriGrid(GridNames::yeni), baglamVer);
    kampanya = new KampanyaYeniListesi(KampanyaYeniListesi::Tur::Kampanya, form,
                                       *sayfalar->veriGrid(GridNames::kampanya), baglamVer);

    // The session's column rights were set at login, before the catalogue exists.
    for (const QString &ad : {GridNames::stok, GridNames::yeni, GridNames::kampanya})
        sayfalar->kolonHaklari(ad).applyTo(*sayfalar->veriGrid(ad));

    connect(&form, &TForm1::aramaIstendi, stok, [this] { stok->AramaBaslat(); });
    connect(form.aramaCubugu()->temizleButonu(), &QToolButton::clicked, stok, &StokListesi::Temizle);
    connect(sayfalar, &QTabWidget::currentChanged, this, [this, sayfalar](int indeks) {
        QWidget *sayfa = sayfalar->widget(indeks);
        if (sayfa == sayfalar->sayfa(ArtWork::Sayfa::YeniStoklar))
            yeni->SayfaGosterildi();
        else if (sayfa == sayfalar->sayfa(ArtWork::Sayfa::KampanyaliStoklar))
            kampanya->SayfaGosterildi();
    });
}

StokAyrintiBaglami Katalog::baglam() const
{
    StokAyrintiBaglami b;
    b.anaPencere = &form;
    b.bagc = &form.bagc();
    b.sbilgi = &form.sbilgi();
    b.dagitim = dagitim;
    b.sepet = sepetIslemleri;
    return b;
}
