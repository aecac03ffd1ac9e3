/*
 * Builds the order detail window: a memory table feeding a grid set up with the order-line
 * columns, and a footer panel that gains "Tekrar Sipariş Ver" among its buttons. SepetHesapla puts
 * the line totals into the panel, then DipGoster shows the footer and sizes the window to its
 * screen. Excel export goes through the save-path asker given at construction.
 */
#include "account/Tayrinti_siparis.h"

#include "account/SiparisDipPaneli.h"
#include "account/SiparisGridi.h"
#include "account/SiparisKolonlari.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "shell/ListeGridOlaylari.h"
#include "util/SatirToplami.h"

#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tayrinti_siparis::Tayrinti_siparis(SavePathAsker kayitYeri, QWidget *parent)
    : QDialog(parent), tablo(new MemoryTable(this)), satirGrid(new DataGrid(this)),
      altPanel(new SiparisDipPaneli(this)), tekrarDugmesi(new QPushButton(u"Tekrar Sipariş Ver"_s)),
      kayitYeri(std::move(kayitYeri))
{
    setObjectName(u"ayrinti_siparis"_s);
    setWindowTitle(u"Sipariş Ayrıntısı"_s);
    tablo->setObjectName(u"sepet"_s);
    tekrarDugmesi->setObjectName(u"tekrarsiparis"_s);
    satirGrid->setObjectName(u"siparisgrid"_s);
    SiparisGridi::kur(*satirGrid, SiparisKolonlari::siparisSatirlari(), true);
    // The grid reads from tablo; the destructor detaches it before the base destructor deletes the
    // child objects.
    satirGrid->attach(tablo);
    altPanel->dugmeEkle(tekrarDugmesi);

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->setContentsMargins(4, 4, 4, 4);
    yerlesim->addWidget(satirGrid, 1);
    yerlesim->addWidget(altPanel);

    // The lines always share the grid's width, whatever the screen.
    new ListeGridOlaylari(
        *satirGrid, [this] { SiparisGridi::duzenle(*satirGrid, true); }, [] {}, this);
    connect(altPanel->kapat(), &QPushButton::clicked, this, &QDialog::accept);
    connect(altPanel->excel(), &QPushButton::clicked, this, &Tayrinti_siparis::ExcelKaydet);
}

Tayrinti_siparis::~Tayrinti_siparis()
{
    satirGrid->detach();
}

void Tayrinti_siparis::SepetHesapla()
{
    satirGrid->beginUpdate();
    altPanel->toplamGoster(SatirToplami::hepsi(*tablo));
    satirGrid->endUpdate();
    DipGoster();
}

void Tayrinti_siparis::DipGoster()
{
    altPanel->dipGoster(dip, true);
    // With no screen the window keeps its current geometry.
    if (const QScreen *ekran = screen()) {
        const QRect alan = ekran->geometry();
        // Example: on a 1920×1080 screen at the origin the window becomes 1820×930 at (50,50),
        // leaving 50 pixels free at the right and 100 at the bottom.
        setGeometry(alan.left() + 50, alan.top() + 50, alan.width() - 100, alan.height() - 150);
    }
}

void Tayrinti_siparis::ExcelKaydet()
{
    ::ExcelKaydet(*satirGrid, this, kayitYeri);
}
