/*
 * Drives the statement page: the constructor builds the page into its container and binds the grid
 * to the EKSTRE table, and every showing of that page calls EkstreYukle. EkstreYukle detaches the
 * grid and runs the server call in the background; YuklemeBitir then fills the table, writes the
 * running balance, puts the grid back and reports. The suruyor flag, held from one to the other,
 * blocks a second fetch and the opening of a row's document.
 */
#include "account/CariEkstre.h"

#include "account/BakiyeGrafigi.h"
#include "account/CariEkstreBakiye.h"
#include "account/CariEkstreSayfasi.h"
#include "account/EvrakAyrintisi.h"
#include "account/TahsilatAyrintisi.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/table/MemoryTable.h"
#include "platform/tasks/Arkaplan.h"
#include "records/TSonucBilgisi.h"
#include "server/CagriHatasi.h"
#include "shell/BusyIndicator.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"
#include "util/ListeYukle.h"
#include "util/MesajGoster.h"
#include "util/ParaBicimi.h"

#include <QLayout>
#include <QMenu>

using namespace Qt::StringLiterals;

CariEkstre::CariEkstre(const ScreenContext &ekran, QWidget *sayfa, QObject *parent)
    : QObject(parent), ekran(ekran), page(new CariEkstreSayfasi(sayfa)), tablo(new MemoryTable(this))
{
    // page is a child of sayfa and can be destroyed with it before this object is; held as a
    // QPointer it then reads null, which the destructor tests.
    sayfa->layout()->addWidget(page);
    tablo->setObjectName(u"EKSTRE"_s);
    DataGrid *grid = page->ekstregrid();
    grid->attach(tablo);
    menuKur();
    connect(grid, &DataGrid::rowActivated, this, &CariEkstre::HareketIncele);
    // The chart follows the rows the grid shows: a new load and every change of a header filter.
    connect(grid->model(), &QAbstractItemModel::modelReset, this, &CariEkstre::grafikGuncelle);
    connect(ekran.sayfalar, &PageArea::sayfaGosterildi, this, [this](Sayfa gosterilen) {
        if (gosterilen == Sayfa::CariEkstre)
            EkstreYukle();
    });
}

CariEkstre::~CariEkstre()
{
    if (page)
        page->ekstregrid()->detach();
}

void CariEkstre::menuKur()
{
    menu = page->ekstregrid()->contextMenu();
    menu->setObjectName(u"popekstre"_s);
    incele = menu->addAction(u"Hareket İncele"_s);
    connect(incele, &QAction::triggered, this, &CariEkstre::HareketIncele);
    menu->addSeparator();
    grafik = menu->addAction(u"Bakiye Grafiği"_s);
    // Checkable, so its check state stands for whether the chart is shown, which GrafikGoster
    // compares against.
    grafik->setCheckable(true);
    connect(grafik, &QAction::toggled, this, &CariEkstre::GrafikGoster);
    excel = menu->addAction(u"Excel Kaydet"_s);
    connect(excel, &QAction::triggered, this, &CariEkstre::ExcelKaydet);
}

void CariEkstre::EkstreYukle()
{
    // Only one fetch fills EKSTRE at a time; coming back to the page during one waits for it.
    if (suruyor)
        return;
    suruyor = true;
    DataGrid *grid = page->ekstregrid();
    ekran.aramaCubugu->mesgul(SearchBar::Gosterge::Ekstre)->show();
    grid->setEnabled(false);
    // The grid lets go of EKSTRE while it is refilled; grafikGuncelle treats a null table() as
    // this state. YuklemeBitir ends this beginUpdate.
    grid->detach();
    grid->beginUpdate();

    // The task captures a cloned connection, the card number and the options by value, and not
    // this.
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    const qint32 carino = ekran.sbilgi->CARINO();
    const ServerCall::Options secenek = ekran.cagri(false);
    Arkaplan(this, [klon, carino, secenek] {
        return ServerCall::call(
            *klon, [carino](TServerMethods1Client &proxy) { return ListeOku(proxy.CariEkstreVer(carino)); }, secenek);
    })->Await([this](CallResult<TableContents> sonuc) { YuklemeBitir(std::move(sonuc)); });
}

void CariEkstre::YuklemeBitir(CallResult<TableContents> sonuc)
{
    bool basarili = sonuc.ok();
    if (basarili) {
        tablo->load(sonuc.take());
        // From here basarili also means the four balance fields exist; without them the loaded
        // rows are emptied rather than shown without a balance.
        basarili = EkstreBakiyeHesapla(*tablo);
        if (!basarili)
            tablo->empty();
        ParaFormatla(*tablo);
    }
    // Runs on every outcome; after a failed call tablo was never reloaded, so its previous rows
    // come back.
    DataGrid *grid = page->ekstregrid();
    grid->attach(tablo);
    grid->endUpdate();
    grid->setEnabled(true);
    ekran.aramaCubugu->mesgul(SearchBar::Gosterge::Ekstre)->hide();
    suruyor = false;
    if (basarili)
        ekran.sayfalar->SayfaBasligiYaz(Sayfa::CariEkstre, tablo->rowCount());
    // Tested on sonuc rather than basarili, so a failed call and a list lacking a field get
    // different messages.
    if (!sonuc.ok())
        CagriHatasiGoster(sonuc);
    else if (!basarili)
        MesajGoster(u"Cari ekstre okunamadı: sunucunun listesinde BORC, ALACAK, BAKIYE ve D alanları olmalı."_s,
                    MesajTuru::Hata, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
    emit yuklemeBitti(basarili);
}

void CariEkstre::HareketIncele()
{
    const int satir = page->ekstregrid()->currentTableRow();
    if (satir < 0 || suruyor)
        return;
    const QString turAdi = tablo->value(satir, u"TURADI"_s).toString();
    const qint32 idno = tablo->value(satir, u"IDNO"_s).toInt();
    // For example, TURADI "Tahsilat" opens the collection with its IDNO and "Satış Faturası" (it
    // contains Fatura) opens the invoice; any other type does nothing.
    switch (EvrakTuruBul(turAdi)) {
    case EvrakTuru::Fatura:
        FaturaAc(ekran, idno);
        break;
    case EvrakTuru::Tahsilat:
        TahsilatAc(ekran, idno);
        break;
    case EvrakTuru::Yok:
        break;
    }
}

void CariEkstre::GrafikGoster(bool goster)
{
    // Called directly, the menu entry follows and its toggle comes back here.
    if (grafik->isChecked() != goster) {
        // Called with true while unchecked: setChecked(true) fires toggled(true), which comes back
        // here with the two equal and shows the chart once; this pass then stops.
        grafik->setChecked(goster);
        return;
    }
    page->grafik()->setVisible(goster);
    grafikGuncelle();
}

void CariEkstre::grafikGuncelle()
{
    BakiyeGrafigi *cizim = page->grafik();
    // Detached for a load, the grid shows nothing; the chart keeps its rows until it is back.
    if (cizim->isHidden() || page->ekstregrid()->table() == nullptr)
        return;
    const GridModel *model = page->ekstregrid()->model();
    QList<int> satirlar;
    // Table rows in the model's order, so rows the grid does not show stay out of the chart.
    for (int i = 0; i < model->dataRowCount(); ++i)
        satirlar.append(model->dataTableRow(i));
    cizim->goster(BakiyeGrafigiVerisi::hesapla(*tablo, satirlar));
}

void CariEkstre::ExcelKaydet()
{
    ::ExcelKaydet(*page->ekstregrid(), page, ekran.kayitYeri);
}
