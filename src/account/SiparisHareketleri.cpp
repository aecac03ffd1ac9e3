/*
 * Shows the customer's order movement lines in a dialog, backed by an in-memory table attached to
 * a grid. Getir starts the server call on a background task and marks the dialog busy.
 * YuklemeBitti runs when that result is awaited back: it clears the busy state, then fills the
 * table or reports the error, and emits yuklendi either way. The suruyor flag is what keeps a
 * second Getir from starting while one is pending.
 */
#include "account/SiparisHareketleri.h"

#include "account/SiparisGridi.h"
#include "account/SiparisKolonlari.h"
#include "platform/grid/DataGrid.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/table/MemoryTable.h"
#include "platform/tasks/Arkaplan.h"
#include "server/CagriHatasi.h"
#include "shell/BusyIndicator.h"
#include "shell/ListeGridOlaylari.h"
#include "util/ListeYukle.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Ttumsiparisler::Ttumsiparisler(const ScreenContext &ekran, qint32 stokno, QWidget *parent)
    : QDialog(parent), ekran(ekran), urun(stokno), bagim(ekran.bagc->clone()), tablo(new MemoryTable(this)),
      hareketGrid(new DataGrid(this)), gosterge(new BusyIndicator(this))
{
    // The dialog keeps its own copy of the session info, so the customer number and type it reads
    // later do not follow changes to the screen's copy.
    bilgi.Kopyala(*ekran.sbilgi);
    setObjectName(u"tumsiparisler"_s);
    setWindowTitle(u"Sipariş Hareketleri"_s);
    tablo->setObjectName(u"bakiyesepet"_s);
    hareketGrid->setObjectName(u"hareketgrid"_s);
    SiparisGridi::kur(*hareketGrid, SiparisKolonlari::hareketler(), true);
    // Customer types 1 and 2 reveal ELDEKI and offer it in the chooser, and type 3 removes DURUM
    // from both the grid and the chooser. Any other type keeps the column table's defaults.
    const int tip = bilgi.MusteriTipi();
    if (tip == 1 || tip == 2) {
        hareketGrid->setColumnVisible(u"ELDEKI"_s, true);
        hareketGrid->setColumnInChooser(u"ELDEKI"_s, true);
    } else if (tip == 3) {
        hareketGrid->setColumnVisible(u"DURUM"_s, false);
        hareketGrid->setColumnInChooser(u"DURUM"_s, false);
    }
    hareketGrid->attach(tablo);

    auto *kapat = new QPushButton(u"Kapat"_s, this);
    kapat->setObjectName(u"kapat"_s);
    auto *excel = new QPushButton(u"Excel Kaydet"_s, this);
    excel->setObjectName(u"excelkaydet"_s);
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
    connect(excel, &QPushButton::clicked, this, &Ttumsiparisler::ExcelKaydet);
    gosterge->setObjectName(u"gifhareket"_s);
    gosterge->hide();
    auto *dugmeler = new QHBoxLayout;
    dugmeler->addWidget(gosterge);
    dugmeler->addStretch(1);
    dugmeler->addWidget(excel);
    dugmeler->addWidget(kapat);

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->setContentsMargins(4, 4, 4, 4);
    yerlesim->addWidget(hareketGrid, 1);
    yerlesim->addLayout(dugmeler);
    // The columns fill the grid's width.
    new ListeGridOlaylari(
        *hareketGrid, [this] { SiparisGridi::duzenle(*hareketGrid, true); }, [] {}, this);
}

Ttumsiparisler::~Ttumsiparisler()
{
    // Detaching here runs while tablo, a child of the dialog, still exists, because Qt deletes
    // children only after this destructor body.
    hareketGrid->detach();
}

void Ttumsiparisler::Getir()
{
    if (suruyor)
        return;
    suruyor = true;
    gosterge->show();
    // Every load takes a fresh clone. The lambda captures it and the other inputs by value, so the
    // background task reads no member of the dialog.
    std::shared_ptr<ServerConnection> klon = bagim->clone();
    const qint32 carino = bilgi.CARINO();
    const qint32 stokno = urun;
    const ServerCall::Options secenek = ekran.cagri(false);
    Arkaplan(this, [klon, carino, stokno, secenek] {
        return ServerCall::call(
            *klon, [carino, stokno](TServerMethods1Client &p) { return ListeOku(p.TumSiparislerVer(carino, stokno)); },
            secenek);
    })->Await([this](CallResult<TableContents> sonuc) { YuklemeBitti(std::move(sonuc)); });
}

void Ttumsiparisler::YuklemeBitti(CallResult<TableContents> sonuc)
{
    suruyor = false;
    gosterge->hide();
    // The outcome is read before take() empties the result, so yuklendi still reports it after the
    // table is loaded.
    const bool basarili = sonuc.ok();
    if (basarili) {
        // The table load is bracketed by beginUpdate and endUpdate, so the grid repaints once
        // after all rows are in.
        hareketGrid->beginUpdate();
        ListeYukle(*tablo, sonuc.take());
        hareketGrid->endUpdate();
    } else {
        CagriHatasiRaporla(sonuc);
    }
    emit yuklendi(basarili);
}

void Ttumsiparisler::Goster()
{
    if (const QScreen *ekranAlani = screen()) {
        const QRect alan = ekranAlani->geometry();
        // For a 1920×1080 screen at the origin this gives x 50, y 50, width 1820, height 930.
        // Without a screen, the geometry is left unchanged.
        setGeometry(alan.left() + 50, alan.top() + 50, alan.width() - 100, alan.height() - 150);
    }
}

void Ttumsiparisler::ExcelKaydet()
{
    ::ExcelKaydet(*hareketGrid, this, ekran.kayitYeri);
}
