/*
 * Builds the report dialog Traporform: a date range and a Göster button above two tabs, each a
 * grid attached to its own MemoryTable. Göster picks the report from the tab in front. raporAl
 * turns the two dates into day numbers and sends a copy of the session record with the range on
 * the dialog's cloned connection. It then loads the returned list into the table. Each report
 * wraps the fetch in beginUpdate and endUpdate, and its follow-up step runs only when rows were
 * loaded.
 */
#include "account/Raporlar.h"

#include "platform/grid/DataGrid.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/table/DayNumber.h"
#include "platform/table/MemoryTable.h"
#include "server/CagriHatasi.h"
#include "shell/ListeGorunumu.h"
#include "util/ListeYukle.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The caption is the field name. Hidden columns stay in the grid, so their fields remain available
// for grouping.
GridColumn alan(const QString &ad, bool gorunur = true)
{
    GridColumn kolon(ad, ad);
    kolon.visible = gorunur;
    return kolon;
}

// Shared look for both report grids: 13-pixel Tahoma, alternating white and light-grey rows, each
// 24 pixels high.
DataGrid *raporGridi(const QString &ad, QWidget *parent)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(ad);
    QFont yazi(u"Tahoma"_s);
    yazi.setPixelSize(13);
    listeGorunumu(*grid, yazi, Qt::white, QColor(239, 239, 239));
    grid->setRowHeight(24);
    return grid;
}

} // namespace

// sbilgi is copied once here, so every report uses the session as it was when the dialog opened.
Traporform::Traporform(const ScreenContext &ekran, QWidget *parent)
    : QDialog(parent), ekran(ekran), bag(ekran.bagc->clone()), siparisTablo(new MemoryTable(this)),
      stokTablo(new MemoryTable(this))
{
    sbilgi.Kopyala(*ekran.sbilgi);
    setObjectName(u"raporform"_s);
    setWindowTitle(u"Raporlar"_s);
    setWindowState(windowState() | Qt::WindowMaximized);
    siparisTablo->setObjectName(u"siparis"_s);
    stokTablo->setObjectName(u"stok"_s);

    auto *ust = new QGroupBox(u"Tarihler"_s, this);
    auto *ustYerlesim = new QHBoxLayout(ust);
    // Both dates start at today, so a first Göster covers a single day.
    ilkTarih = new QDateEdit(QDate::currentDate(), ust);
    ilkTarih->setObjectName(u"tarih1"_s);
    ilkTarih->setCalendarPopup(true);
    sonTarih = new QDateEdit(QDate::currentDate(), ust);
    sonTarih->setObjectName(u"tarih2"_s);
    sonTarih->setCalendarPopup(true);
    gosterDugmesi = new QPushButton(u"Göster"_s, ust);
    gosterDugmesi->setObjectName(u"goster"_s);
    ustYerlesim->addWidget(ilkTarih);
    ustYerlesim->addWidget(sonTarih);
    ustYerlesim->addWidget(gosterDugmesi);
    ustYerlesim->addStretch(1);

    alinanGrid = raporGridi(u"siparisgrid"_s, this);
    alinanGrid->setColumns({alan(u"SATICIADI"_s, false), alan(u"IDNO"_s, false), alan(u"CARINO"_s, false),
                            alan(u"TARIH"_s), alan(u"KUR"_s, false), alan(u"KURTL"_s, false),
                            alan(u"VERENIDNO"_s, false), alan(u"VERGI"_s), alan(u"NETTUTAR"_s), alan(u"TUTAR"_s),
                            alan(u"KARGO"_s), alan(u"TESLIM"_s), alan(u"VEREN"_s), alan(u"CARIKOD"_s),
                            alan(u"CARIADI"_s), alan(u"DURUM"_s), alan(u"KARGOADI"_s)});
    alinanGrid->setFooterCount(u"TARIH"_s);
    alinanGrid->addFooterSum(u"TUTAR"_s);
    // Orders are grouped by the hidden SATICIADI column; the footer counts dates and sums TUTAR.
    alinanGrid->setGroupBy(u"SATICIADI"_s);
    alinanGrid->attach(siparisTablo);

    satilanGrid = raporGridi(u"stokgrid"_s, this);
    satilanGrid->setColumns({alan(u"BARKOD"_s), alan(u"KOD"_s), alan(u"ADI"_s), alan(u"DEPARTMAN"_s), alan(u"MIKTAR"_s),
                             alan(u"NETTUTAR"_s), alan(u"TLVERGI"_s), alan(u"TUTAR"_s)});
    for (const QString &toplam : {u"MIKTAR"_s, u"NETTUTAR"_s, u"TLVERGI"_s, u"TUTAR"_s})
        satilanGrid->addFooterSum(toplam);
    satilanGrid->attach(stokTablo);

    sekmeler = new QTabWidget(this);
    sekmeler->addTab(alinanGrid, u"Alınan Siparişler"_s);
    sekmeler->addTab(satilanGrid, u"Satılan Stoklar"_s);

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->addWidget(ust);
    yerlesim->addWidget(sekmeler, 1);
    connect(gosterDugmesi, &QPushButton::clicked, this, &Traporform::Goster);
}

Traporform::~Traporform()
{
    alinanGrid->detach();
    satilanGrid->detach();
}

void Traporform::Goster()
{
    // Only the tab in front is refreshed; the other tab keeps its rows until its own report runs.
    if (sekmeler->currentWidget() == alinanGrid)
        AlinanSiparisler();
    else
        SatilanStoklar();
}

template <class Rapor> bool Traporform::raporAl(MemoryTable &tablo, Rapor &&rapor)
{
    // A range of one day passes the same day number twice.
    const double ilk = DayNumber::fromDate(ilkTarih->date());
    const double son = DayNumber::fromDate(sonTarih->date());
    // Each call gets a fresh copy of sbilgi that is moved into the server method, so the dialog's
    // own record is never handed over.
    auto kopya = ServerCall::kopya(sbilgi);
    // Without a connection the report ends silently.
    CallResult<TableContents> sonuc = ServerCall::call(
        *bag, [&](TServerMethods1Client &p) { return ListeOku(rapor(p, std::move(kopya), ilk, son)); },
        ekran.cagri(false));
    if (!sonuc.ok()) {
        // An unreachable server returns false with no message; every other failure is reported.
        if (!sonuc.unreachable())
            CagriHatasiRaporla(sonuc);
        return false;
    }
    ListeYukle(tablo, sonuc.take());
    return true;
}

void Traporform::AlinanSiparisler()
{
    alinanGrid->beginUpdate();
    // After a successful load the groups start collapsed, showing one line per salesperson.
    if (raporAl(*siparisTablo, [](TServerMethods1Client &p, std::unique_ptr<TSonucBilgisi> k, double t1, double t2) {
            return p.RaporAlinanSiparisler(std::move(k), t1, t2);
        }))
        alinanGrid->collapseAllGroups();
    alinanGrid->endUpdate();
}

void Traporform::SatilanStoklar()
{
    satilanGrid->beginUpdate();
    // After a successful load the table moves to its first stock row.
    if (raporAl(*stokTablo, [](TServerMethods1Client &p, std::unique_ptr<TSonucBilgisi> k, double t1, double t2) {
            return p.RaporEnCokSatilanStoklar(std::move(k), t1, t2);
        }))
        stokTablo->first();
    satilanGrid->endUpdate();
}
