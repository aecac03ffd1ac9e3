/*
 * Builds the main window's tabs from the Sayfalar table, one page widget with icon and caption per
 * row. Catalogue pages get a DataGrid, list pages a read-only QTableView, the basket its
 * BasketPage grids, all registered by object name. sayfa() and sayfaAdi() index by the Sayfa
 * value's integer, so the table's order must match the enum's. Four grids then get context menus.
 */
#include "PageArea.h"

#include "basket/BasketPage.h"
#include "GridNames.h"
#include "platform/grid/DataGrid.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One row of the page table: the page, its object name and its caption, kept as UTF-16 literals so
// the table can be constexpr.
struct SayfaTanimi
{
    ArtWork::Sayfa sayfa;
    const char16_t *ad;
    const char16_t *baslik;
};

// Order and names of the pages; other screens find the pages by these object names.
constexpr SayfaTanimi Sayfalar[] = {
    {ArtWork::Sayfa::StokListesi, u"sstoklistesi", u"Stok Listesi"},
    {ArtWork::Sayfa::Sepet, u"ssepet", u"Sepet"},
    {ArtWork::Sayfa::OncekiSiparisler, u"sonceki", u"Önceki Siparişler"},
    {ArtWork::Sayfa::CariEkstre, u"sccariekstre", u"Cari Ekstre"},
    {ArtWork::Sayfa::YeniStoklar, u"syeniler", u"Yeni Stoklar"},
    {ArtWork::Sayfa::KampanyaliStoklar, u"skampanyali", u"Kampanyalı Stoklar"},
    {ArtWork::Sayfa::Duyurular, u"sTabSheetduyuru", u"Duyurular"},
    {ArtWork::Sayfa::Bakiyeler, u"sTabbakiyeler", u"Bakiyeler"},
    {ArtWork::Sayfa::SanalPos, u"ss", u"Sanal Pos"},
};

// "-" marks a separator in a menu's entry list.
const QString Ayirici = u"-"_s;

} // namespace

PageArea::PageArea(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(u"sayfalar"_s);
    setIconSize(QSize(24, 24));
    setDocumentMode(false);

    for (const SayfaTanimi &tanim : Sayfalar) {
        // Every page in Sayfalar needs a case below, since icerik is used without a check after
        // the switch.
        QWidget *icerik = nullptr;
        switch (tanim.sayfa) {
        case ArtWork::Sayfa::StokListesi:
            icerik = veriSayfasi(GridNames::stok);
            break;
        case ArtWork::Sayfa::Sepet: {
            // The basket page builds its own grids; its view and its data grid go under the
            // basket's name, so grid() and veriGrid() find them like the others.
            auto *sepet = new BasketPage(this);
            gridler.insert(GridNames::sepet, sepet->sepetgridView());
            veriGridler.insert(GridNames::sepet, sepet->sepetgrid());
            icerik = sepet;
            break;
        }
        case ArtWork::Sayfa::OncekiSiparisler:
            icerik = listeSayfasi(GridNames::onceki);
            break;
        case ArtWork::Sayfa::CariEkstre:
            icerik = listeSayfasi(GridNames::ekstre);
            break;
        case ArtWork::Sayfa::YeniStoklar:
            icerik = veriSayfasi(GridNames::yeni);
            break;
        case ArtWork::Sayfa::KampanyaliStoklar:
            icerik = veriSayfasi(GridNames::kampanya);
            break;
        case ArtWork::Sayfa::Duyurular:
            icerik = listeSayfasi(GridNames::duyuru);
            break;
        case ArtWork::Sayfa::Bakiyeler:
        case ArtWork::Sayfa::SanalPos:
            // Filled while shown: the balances window and the payment page are embedded here.
            icerik = new QWidget(this);
            new QVBoxLayout(icerik);
            break;
        }
        icerik->setObjectName(QString::fromUtf16(tanim.ad));
        sayfalar.append(icerik);
        addTab(icerik, ArtWork::sayfaSimgesi(tanim.sayfa), QString::fromUtf16(tanim.baslik));
    }

    // The menus come after the loop because grid() finds a grid only once its page has been built.
    menuKur(grid(GridNames::stok), u"popstok"_s,
            {u"Sepete Ekle"_s, Ayirici, u"Sipariş Bakiyeleriniz"_s, Ayirici, u"Siparişleri Göster"_s});
    menuKur(grid(GridNames::sepet), u"popsepet"_s,
            {u"Satır Değiştir"_s, Ayirici, u"Satır Sil"_s, Ayirici, u"Hepsini Sil"_s});
    menuKur(grid(GridNames::onceki), u"poponceki"_s,
            {u"Siparişi İncele"_s, u"Sipariş Bakiyeleriniz"_s, u"Tüm Siparişler"_s});
    menuKur(grid(GridNames::ekstre), u"popekstre"_s, {u"Hareket İncele"_s});

    setCurrentIndex(0);
}

QTableView *PageArea::listeGrid(const QString &ad, QWidget *sayfa)
{
    auto *g = new QTableView(sayfa);
    g->setObjectName(ad);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setAlternatingRowColors(true);
    gridler.insert(ad, g);
    return g;
}

QWidget *PageArea::listeSayfasi(const QString &gridAdi)
{
    auto *sayfa = new QWidget(this);
    auto *yerlesim = new QVBoxLayout(sayfa);
    yerlesim->setContentsMargins(4, 4, 4, 4);
    yerlesim->addWidget(listeGrid(gridAdi, sayfa));
    return sayfa;
}

QWidget *PageArea::veriSayfasi(const QString &gridAdi)
{
    auto *sayfa = new QWidget(this);
    auto *yerlesim = new QVBoxLayout(sayfa);
    yerlesim->setContentsMargins(4, 4, 4, 4);
    auto *g = new DataGrid(sayfa);
    g->setObjectName(gridAdi);
    // The inner view gets the grid's name plus "view", e.g. "stokgrid" gives "stokgridview", so a
    // search by name tells the wrapper and the view apart.
    g->view()->setObjectName(gridAdi + u"view"_s);
    yerlesim->addWidget(g);
    gridler.insert(gridAdi, g->view());
    veriGridler.insert(gridAdi, g);
    return sayfa;
}

QMenu *PageArea::menuKur(QTableView *g, const QString &ad, const QStringList &girisler)
{
    auto *menu = new QMenu(g);
    menu->setObjectName(ad);
    for (const QString &giris : girisler) {
        // Each "-" becomes a separator: the stock list's five entries give three actions split by
        // two separators.
        if (giris == Ayirici) {
            menu->addSeparator();
            continue;
        }
        // Disabled until the screen that carries the action is connected to it.
        menu->addAction(giris)->setEnabled(false);
    }
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context object and a child of the grid; the click position
    // comes in viewport coordinates and is mapped to the screen.
    connect(g, &QTableView::customContextMenuRequested, menu,
            [g, menu](const QPoint &yer) { menu->popup(g->viewport()->mapToGlobal(yer)); });
    menuler.insert(ad, menu);
    return menu;
}

QWidget *PageArea::sayfa(ArtWork::Sayfa s) const
{
    // value() gives null for an index outside the list; the index is the enum's integer, so this
    // depends on Sayfalar's order.
    return sayfalar.value(static_cast<int>(s));
}

QString PageArea::sayfaAdi(ArtWork::Sayfa s)
{
    // Reads the static table, so it needs no PageArea; s must be one of the table's pages.
    return QString::fromUtf16(Sayfalar[static_cast<int>(s)].baslik);
}

void PageArea::baslikYaz(ArtWork::Sayfa s, const QString &baslik)
{
    setTabText(indexOf(sayfa(s)), baslik);
}

void PageArea::sayfaGoster(ArtWork::Sayfa s, bool goster)
{
    setTabVisible(indexOf(sayfa(s)), goster);
}

void PageArea::etkinlestir(ArtWork::Sayfa s)
{
    setCurrentWidget(sayfa(s));
}
