/*
 * Drives the previous-orders page: the grid and table are built once, the list is reloaded in the
 * background each time PageArea reports this page shown, and the focused row opens a detail window
 * or a reorder request. OncekilerYukle detaches the grid and fetches on a cloned connection in
 * Arkaplan. When the fetch completes, YuklemeBitti reattaches and refits the grid and clears
 * suruyor. While suruyor is set, further reloads are dropped and odakliSiparis reports no order,
 * so the menu actions do nothing. Detail and reorder fetch synchronously on the main connection
 * and hand their results out through signals.
 */
#include "account/OncekiSiparisler.h"

#include "account/SiparisGridi.h"
#include "account/SiparisKolonlari.h"
#include "account/Tayrinti_siparis.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "platform/tasks/Arkaplan.h"
#include "records/TSonucBilgisi.h"
#include "server/CagriHatasi.h"
#include "shell/BusyIndicator.h"
#include "shell/ListeGorunumu.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"
#include "util/ListeYukle.h"
#include "util/MesajGoster.h"

#include <QLayout>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// The two note columns are wide enough for a line of text after every load.
constexpr int NotGenisligi = 200;
} // namespace

// The grid is parented to sayfa, not to this object, so it can be destroyed first; that is why it
// is held in a QPointer.
OncekiSiparisler::OncekiSiparisler(const ScreenContext &ekran, QWidget *sayfa, QObject *parent)
    : QObject(parent), ekran(ekran), oncekiGrid(new DataGrid(sayfa)), tablo(new MemoryTable(this))
{
    sayfa->layout()->setContentsMargins(4, 4, 4, 4);
    sayfa->layout()->addWidget(oncekiGrid);
    tablo->setObjectName(u"ONCEKILER"_s);
    oncekiGrid->setObjectName(u"oncekigrid"_s);
    SiparisGridi::kur(*oncekiGrid, SiparisKolonlari::onceki(), false);
    // The selected order takes the header's colours.
    oncekiGrid->setRowColours(Qt::white, QColor(239, 239, 239), listeBaslikRengi(), Qt::white);
    oncekiGrid->attach(tablo);
    menuKur();
    // Activating a row opens the same detail as the menu's first action.
    connect(oncekiGrid, &DataGrid::rowActivated, this, &OncekiSiparisler::SiparisiIncele);
    // Every showing of this page starts a reload, subject to the suruyor guard.
    connect(ekran.sayfalar, &PageArea::sayfaGosterildi, this, [this](Sayfa gosterilen) {
        if (gosterilen == Sayfa::OncekiSiparisler)
            OncekilerYukle();
    });
}

OncekiSiparisler::~OncekiSiparisler()
{
    // When the page went first, the QPointer reads null and there is nothing left to detach.
    if (oncekiGrid)
        oncekiGrid->detach();
}

DataGrid &OncekiSiparisler::grid() const
{
    return *oncekiGrid;
}

void OncekiSiparisler::menuKur()
{
    // The entries go into the grid's own context menu. Only inceleEylemi and tekrarEylemi are
    // connected here; the other two are only exposed through accessors.
    menu = oncekiGrid->contextMenu();
    menu->setObjectName(u"poponceki"_s);
    inceleEylemi = menu->addAction(u"Siparişi İncele"_s);
    menu->addSeparator();
    bakiyelerEylemi = menu->addAction(u"Sipariş Bakiyeleriniz"_s);
    menu->addSeparator();
    tumEylemi = menu->addAction(u"Tüm Siparişler"_s);
    menu->addSeparator();
    tekrarEylemi = menu->addAction(u"Tekrar Sipariş Ver"_s);
    connect(inceleEylemi, &QAction::triggered, this, &OncekiSiparisler::SiparisiIncele);
    connect(tekrarEylemi, &QAction::triggered, this, &OncekiSiparisler::TekrarSiparisVer);
}

void OncekiSiparisler::OncekilerYukle()
{
    // One load fills the table at a time; the page shown again meanwhile gets the running one's rows.
    if (suruyor)
        return;
    suruyor = true;
    ekran.aramaCubugu->mesgul(SearchBar::Gosterge::Oncekiler)->show();
    // For the whole load the grid is disabled and detached, so no one acts on rows that ListeYukle
    // is about to replace.
    oncekiGrid->setEnabled(false);
    oncekiGrid->detach();
    oncekiGrid->beginUpdate();

    // The call runs off the GUI thread on its own clone, and the worker captures only copies of
    // the account number and options, not this.
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    const qint32 carino = ekran.sbilgi->CARINO();
    const ServerCall::Options secenek = ekran.cagri(false);
    Arkaplan(this, [klon, carino, secenek] {
        return ServerCall::call(
            *klon, [carino](TServerMethods1Client &p) { return ListeOku(p.OncekiSiparisler(carino)); }, secenek);
    })->Await([this](CallResult<TableContents> sonuc) { YuklemeBitti(std::move(sonuc)); });
}

void OncekiSiparisler::YuklemeBitti(CallResult<TableContents> sonuc)
{
    // A failed load keeps what the table held.
    if (sonuc.ok())
        ListeYukle(*tablo, sonuc.take());
    // Reattach and endUpdate run on success and on failure alike, balancing the detach and
    // beginUpdate in OncekilerYukle.
    oncekiGrid->attach(tablo);
    oncekiGrid->endUpdate();
    oncekiGrid->setEnabled(true);
    oncekiGrid->bestFit();
    // bestFit may size the note columns to their longest text, so both are set back to
    // NotGenisligi afterwards.
    oncekiGrid->setColumnWidth(u"VERENINNOTU"_s, NotGenisligi);
    oncekiGrid->setColumnWidth(u"ALANNOTU"_s, NotGenisligi);
    ekran.aramaCubugu->mesgul(SearchBar::Gosterge::Oncekiler)->hide();
    // The flag is cleared only after the table is reattached, so odakliSiparis reads rows again
    // only once they are the new ones.
    suruyor = false;
    // The page title gets the row count only on success. A failure the call has already reported
    // is not shown twice, and any other failure gets the connection message.
    if (sonuc.ok())
        ekran.sayfalar->SayfaBasligiYaz(Sayfa::OncekiSiparisler, tablo->rowCount());
    else if (!sonuc.reported())
        MesajGoster(u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s, MesajTuru::Hata, {MesajDugmesi::Tamam},
                    MesajDugmesi::Tamam);
    emit yuklendi(sonuc.ok());
}

int OncekiSiparisler::odakliSiparis() const
{
    const int satir = oncekiGrid->currentTableRow();
    // No focus, a row outside the table and a running load all give 0, which callers treat as
    // nothing to act on.
    if (satir < 0 || satir >= tablo->rowCount() || suruyor)
        return 0;
    return tablo->value(satir, u"IDNO"_s).toInt();
}

bool OncekiSiparisler::SiparisSatirlariGetir(MemoryTable &hedef, int siparisNo)
{
    const qint32 carino = ekran.sbilgi->CARINO();
    // Blocks on the main connection. On failure the error is reported and hedef is left untouched.
    CallResult<TableContents> sonuc = ServerCall::call(
        *ekran.bagc, [&](TServerMethods1Client &p) { return ListeOku(p.SiparisAyrintisi2(carino, siparisNo)); },
        ekran.cagri());
    if (!sonuc.ok()) {
        CagriHatasiRaporla(sonuc);
        return false;
    }
    ListeYukle(hedef, sonuc.take());
    return true;
}

bool OncekiSiparisler::SiparisDipGetir(TSiparisDipAyrinti &hedef, int siparisNo)
{
    // When the server returns a record it is copied into hedef. A null answer leaves hedef as it
    // was but still counts as success.
    const CallResult<> sonuc = ServerCall::call(
        *ekran.bagc,
        [&](TServerMethods1Client &p) {
            // Every caller names the order alone, with account 0.
            if (const TSiparisDipAyrinti *dip = p.SiparisAytintisiDip(0, siparisNo))
                hedef.Kopyala(*dip);
        },
        ekran.cagri());
    CagriHatasiRaporla(sonuc);
    return sonuc.ok();
}

void OncekiSiparisler::SiparisiIncele()
{
    const int siparisNo = odakliSiparis();
    if (siparisNo == 0)
        return;
    // The window exists before the fetches because they load straight into its sepet table and
    // asagi record.
    Tayrinti_siparis pencere(ekran.kayitYeri, ekran.anaPencere);
    // Without its lines the window would show an order that is not there: it stays closed.
    if (!SiparisSatirlariGetir(pencere.sepet(), siparisNo) || !SiparisDipGetir(pencere.asagi(), siparisNo))
        return;
    pencere.SepetHesapla();
    // The window is the connection's context, so the connection ends when the window is destroyed
    // at the end of this method.
    connect(pencere.tekrarSiparis(), &QPushButton::clicked, &pencere,
            [this, &pencere] { emit tekrarSiparisIstendi(pencere.sepet()); });
    // Emitted before exec, so receivers can act on the window while it runs modally.
    emit ayrintiAcildi(&pencere);
    pencere.exec();
}

void OncekiSiparisler::TekrarSiparisVer()
{
    const int siparisNo = odakliSiparis();
    if (siparisNo == 0)
        return;
    // A temporary table that is valid only during the emit; receivers must copy what they need.
    MemoryTable satirlar;
    if (SiparisSatirlariGetir(satirlar, siparisNo))
        emit tekrarSiparisIstendi(satirlar);
}
