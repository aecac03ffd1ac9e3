/*
 * Turns compact column tables into GridColumn lists for the stock, new and campaign grids, then
 * gives each grid its name, columns and shared look. kolonlar expands each Tanim row, adding
 * picture maps and choosing an alignment from the column kind. The stock grid also gets a painter
 * for its unbound FiyatBilgisi cell. That painter reads the row's prices from whatever table the
 * grid has attached at paint time. StokGridDuzenle switches the stock grid between that cell and
 * four price columns, and ListeGridDuzenle sizes the other two grids.
 */
#include "catalogue/KatalogGridleri.h"

#include "catalogue/FiyatHesabi.h"
#include "catalogue/KatalogResimleri.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/OrantiliGenislik.h"
#include "platform/table/MemoryTable.h"
#include "shell/ArtWork.h"
#include "shell/GridColumnRights.h"
#include "shell/ListeGorunumu.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

using Kind = GridColumn::Kind;

// Which picture set a column gets; any value but Yok makes it an image column, whatever its tur
// says.
enum class Resim { Yok, Durum, Bayrak, ResimVar };

// One row of a column table, filled by position in the brace lists below: field, caption, the
// third GridColumn constructor argument, visibility and chooser presence, then the optional
// picture, kind and centring.
struct Tanim
{
    const char16_t *alan;
    const char16_t *baslik;
    int agirlik;
    bool gorunur;
    bool secici;
    Resim resim = Resim::Yok;
    Kind tur = Kind::Text;
    bool ortali = false;
};

// Stripe colour shared with the price cell painter, which gives even record numbers this grey. It
// must stay equal to the first colour stokGridKur passes to ortakGorunum, or the price cell stands
// out from its row.
const QColor GriSatir(239, 239, 239);
// Row height of the narrow stock layout, where the price information cell wraps its text over
// several lines.
constexpr int DarSatir = 100;

QList<GridColumn> kolonlar(std::initializer_list<Tanim> tanimlar)
{
    QList<GridColumn> liste;
    for (const Tanim &t : tanimlar) {
        GridColumn k(QString::fromUtf16(t.alan), QString::fromUtf16(t.baslik), t.agirlik);
        k.visible = t.gorunur;
        k.chooser = t.secici;
        k.kind = t.tur;
        switch (t.resim) {
        case Resim::Yok:
            break;
        case Resim::Durum:
            k.kind = Kind::Image;
            // Status codes 0 through 5 each get their own icon; a code outside that range has no
            // entry in the map.
            for (int kod = 0; kod <= 5; ++kod)
                k.images.insert(kod, ArtWork::durumSimgesi(kod));
            break;
        case Resim::Bayrak:
            // A tick for 1 ("Evet"); "Hayır" and anything else leave the cell empty, so the
            // flagged products stand out.
            k.kind = Kind::Image;
            k.images.insert(1, KatalogResimleri::bayrak());
            break;
        case Resim::ResimVar:
            k.kind = Kind::Image;
            k.images.insert(1, KatalogResimleri::resimVar());
            break;
        }
        // A campaign price of 0 means the product is on no campaign.
        if (k.field == u"KAMPFIYAT"_s)
            k.emptyWhenZero();
        // Image columns are centred first, then text columns with ortali set, then money and
        // numbers go right, and anything else goes left. INDIRIMYAZI is Text with ortali, so it is
        // centred; KDVDAHIL is Money, so it goes right.
        if (k.kind == Kind::Image)
            k.alignment = Qt::AlignCenter;
        else if (t.ortali)
            k.alignment = Qt::AlignCenter;
        else if (t.tur == Kind::Money || t.tur == Kind::Number)
            k.alignment = Qt::AlignRight | Qt::AlignVCenter;
        else
            k.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        liste.append(k);
    }
    return liste;
}

QFont yaziTipi(const QString &aile, int piksel, bool kalin = false)
{
    QFont yazi(aile);
    yazi.setPixelSize(piksel);
    yazi.setBold(kalin);
    return yazi;
}

// The colours are the alternating row colours in the order listeGorunumu takes them. The new grid
// passes white first, so its stripes run opposite to the other two. The footer count goes on OEM1,
// a column every table here has.
void ortakGorunum(DataGrid &grid, const QFont &veriYazisi, const QColor &cift, const QColor &tek)
{
    listeGorunumu(grid, veriYazisi, cift, tek);
    grid.setFooterCount(u"OEM1"_s);
}

double sayi(const MemoryTable &tablo, int satir, const QString &alan)
{
    return tablo.value(satir, alan).toDouble();
}

} // namespace

namespace KatalogGridleri {

// The stock list's columns in display order. Only DURUM, BARKOD, ADI, RESIM, MARKA, MODEL,
// OZELKOD, Y, K, INDIRIMYAZI, KDVDAHIL and FiyatBilgisi start visible; StokGridDuzenle later picks
// between the price columns and the price cell.
QList<GridColumn> stokKolonlari()
{
    QList<GridColumn> liste = kolonlar({
        {u"DURUM", u"Durum", 1, true, true, Resim::Durum},
        {u"OEM1", u"Oem1", 2, false, true},
        {u"OEM2", u"Oem2", 2, false, true},
        {u"OEM3", u"Oem3", 2, false, true},
        {u"BARKOD", u"Barkod", 2, true, true},
        {u"ADI", u"Açıklama", 3, true, true},
        {u"OEM4", u"Oem4", 2, false, true},
        {u"STOK_STOKNO", u"", 1, false, false, Resim::Yok, Kind::Number},
        {u"FINISHKOD", u"Finish Kod", 2, false, true},
        {u"URETICIKODU", u"Üretici Kod", 2, false, true},
        {u"RESIM", u"Resim", 1, true, true, Resim::ResimVar},
        {u"BARKOD_BARKODNO", u"", 1, false, false},
        {u"DIGERADI", u"Diğer Adı", 3, false, true},
        {u"DPKOD", u"", 2, false, false},
        {u"OEMNO", u"Oem No", 2, false, true},
        {u"BIRIM", u"Birim", 1, false, true},
        {u"MARKA", u"Marka", 2, true, true},
        {u"MODEL", u"Model", 2, true, true},
        {u"ANAGRUP", u"Ana Grup", 2, false, true},
        {u"OZELKOD", u"Özel Kod", 2, true, true},
        {u"KALAN", u"", 1, false, false, Resim::Yok, Kind::Number},
        {u"PKOD", u"", 1, false, false},
        {u"KDV", u"", 1, false, true, Resim::Yok, Kind::Number},
        {u"ALINANSIPARIS", u"", 1, false, false, Resim::Yok, Kind::Number},
        {u"VERILENSIPARIS", u"", 1, false, false, Resim::Yok, Kind::Number},
        {u"LISTEFIYAT1", u"Liste Fiyatı", 2, false, true, Resim::Yok, Kind::Money},
        {u"KAMPFIYAT", u"Kampanyalı Fiyat", 2, false, true, Resim::Yok, Kind::Money},
        {u"FIYAT", u"Liste Fiyatı", 2, false, true, Resim::Yok, Kind::Money},
        {u"Y", u"Yeni", 1, true, true, Resim::Bayrak},
        {u"K", u"Kampanyalı", 1, true, true, Resim::Bayrak},
        {u"INDIRIMYAZI", u"İndirim Oran", 2, true, true, Resim::Yok, Kind::Text, true},
        {u"NETFIYAT", u"Net Fiyatı", 2, false, true, Resim::Yok, Kind::Money},
        {u"KDVDAHIL", u"KDV Dahil Fiyat", 3, true, true, Resim::Yok, Kind::Money},
        {FiyatBilgisi, u"Fiyat Bilgisi", 2, true, true, Resim::Yok, Kind::OwnerDrawn},
    });
    // Tanim has no place for filterable or bound, so those settings are applied in a pass over the
    // built list.
    for (GridColumn &kolon : liste) {
        // The product number is the key of the row, never a place for the cursor or a filter.
        if (kolon.field == u"STOK_STOKNO"_s)
            kolon.filterable = false;
        // The price information cell is drawn from the row, not read from a field.
        if (kolon.field == QStringView(FiyatBilgisi)) {
            kolon.bound = false;
            kolon.filterable = false;
        }
    }
    return liste;
}

// Compared with the stock list, there is no DURUM, RESIM, Y or FiyatBilgisi column here. The list
// and campaign prices start visible, and FIYAT stays hidden.
QList<GridColumn> yeniKolonlari()
{
    return kolonlar({
        {u"OEM1", u"Oem1", 2, false, true},
        {u"OEM2", u"Oem2", 2, false, true},
        {u"OEM3", u"Oem3", 2, false, true},
        {u"BARKOD", u"Barkod", 2, true, true},
        {u"ADI", u"Açıklama", 3, true, true},
        {u"OEM4", u"Oem4", 2, false, true},
        {u"STOK_STOKNO", u"", 1, false, false, Resim::Yok, Kind::Number},
        {u"FINISHKOD", u"Finish Kod", 2, true, true},
        {u"URETICIKODU", u"Üretici Kod", 2, false, true},
        {u"BARKOD_BARKODNO", u"", 1, false, false},
        {u"DIGERADI", u"Diğer Adı", 3, false, true},
        {u"DPKOD", u"", 2, false, false},
        {u"OEMNO", u"Oem No", 2, false, true},
        {u"BIRIM", u"Birim", 1, true, true},
        {u"MARKA", u"Marka", 2, true, true},
        {u"MODEL", u"Model", 2, true, true},
        {u"ANAGRUP", u"Ana Grup", 2, false, true},
        {u"OZELKOD", u"Özel Kod", 2, false, true},
        {u"KALAN", u"", 1, false, false, Resim::Yok, Kind::Number},
        {u"PKOD", u"", 1, false, false},
        {u"KDV", u"", 1, false, true, Resim::Yok, Kind::Number},
        {u"ALINANSIPARIS", u"", 1, false, false, Resim::Yok, Kind::Number},
        {u"VERILENSIPARIS", u"", 1, false, false, Resim::Yok, Kind::Number},
        {u"FIYAT", u"Liste Fiyatı2", 2, false, true, Resim::Yok, Kind::Money},
        {u"K", u"Kampanyalı", 1, true, true, Resim::Bayrak},
        {u"LISTEFIYAT1", u"Liste Fiyatı", 2, true, true, Resim::Yok, Kind::Money},
        {u"KAMPFIYAT", u"Kampanyalı Fiyatı", 2, true, true, Resim::Yok, Kind::Money},
        {u"INDIRIMYAZI", u"Indirim Oran", 2, true, true, Resim::Yok, Kind::Text, true},
        {u"INDIRIM", u"İndirim Oran", 1, false, false, Resim::Yok, Kind::Number},
        {u"NETFIYAT", u"Net Fiyatı", 2, true, true, Resim::Yok, Kind::Money},
        {u"KDVDAHIL", u"KDV Dahil Fiyat", 2, true, true, Resim::Yok, Kind::Money},
    });
}

// ESKIFIYAT is shown as the list price and FIYAT as the campaign price, and DURUM comes last. With
// no KAMPFIYAT column, the empty-when-zero rule of kolonlar never applies here.
QList<GridColumn> kampanyaKolonlari()
{
    return kolonlar({
        {u"OEM1", u"Oem1", 2, false, true},
        {u"OEM2", u"Oem2", 2, false, true},
        {u"OEM3", u"Oem3", 2, false, true},
        {u"BARKOD", u"Barkod", 2, true, true},
        {u"ADI", u"Açıklama", 3, true, true},
        {u"OEM4", u"Oem4", 2, false, true},
        {u"STOK_STOKNO", u"", 1, false, false, Resim::Yok, Kind::Number},
        {u"RESIM", u"Resim", 1, true, true, Resim::ResimVar},
        {u"FINISHKOD", u"Finish Kod", 2, true, true},
        {u"URETICIKODU", u"Üretici Kod", 2, false, true},
        {u"BARKOD_BARKODNO", u"", 1, false, false},
        {u"DIGERADI", u"Diğer Adı", 3, false, true},
        {u"DPKOD", u"", 2, false, false},
        {u"OEMNO", u"Oem No", 2, false, true},
        {u"BIRIM", u"Birim", 1, true, true},
        {u"MARKA", u"Marka", 2, true, true},
        {u"MODEL", u"Model", 2, true, true},
        {u"ANAGRUP", u"Ana Grup", 2, false, true},
        {u"OZELKOD", u"Özel Kod", 2, false, true},
        {u"KALAN", u"", 1, false, false, Resim::Yok, Kind::Number},
        {u"PKOD", u"", 1, false, false},
        {u"KDV", u"", 1, false, true, Resim::Yok, Kind::Number},
        {u"ALINANSIPARIS", u"", 1, false, false, Resim::Yok, Kind::Number},
        {u"VERILENSIPARIS", u"", 1, false, false, Resim::Yok, Kind::Number},
        {u"ESKIFIYAT", u"Liste Fiyatı", 2, true, true, Resim::Yok, Kind::Money},
        {u"FIYAT", u"Kampanyalı Fiyatı", 2, true, true, Resim::Yok, Kind::Money},
        {u"Y", u"Yeni", 1, true, true, Resim::Bayrak},
        {u"K", u"Kampanyalı", 1, true, true, Resim::Bayrak},
        {u"INDIRIM", u"İndirim Oran", 1, false, false, Resim::Yok, Kind::Number},
        {u"INDIRIMYAZI", u"İndirim Oran", 2, true, true, Resim::Yok, Kind::Text, true},
        {u"NETFIYAT", u"Net Fiyatı", 2, true, true, Resim::Yok, Kind::Money},
        {u"KDVDAHIL", u"KDV Dahil Fiyat", 2, true, true, Resim::Yok, Kind::Money},
        {u"DURUM", u"Durum", 1, true, true, Resim::Durum},
    });
}

void stokGridKur(DataGrid &grid)
{
    grid.setObjectName(u"stokgrid"_s);
    grid.setColumns(stokKolonlari());
    ortakGorunum(grid, yaziTipi(u"Arial"_s, 13), GriSatir, Qt::white);
    // The four prices of a product in one cell, for windows too narrow for four price columns.
    DataGrid *g = &grid;
    // The painter holds the grid, not a table, and looks the table up on each paint, because the
    // grid is detached and reattached to its table around each load.
    grid.setCellPainter(QString::fromUtf16(FiyatBilgisi), [g](QPainter *p, const QStyleOptionViewItem &secenek,
                                                              int satir) {
        const MemoryTable *tablo = g->table();
        if (!tablo || satir < 0 || satir >= tablo->rowCount())
            return;
        QColor zemin;
        // A selected row takes the shared selection colour. Otherwise even record numbers get grey
        // and odd ones white, so record 0 is grey and record 1 is white.
        if (secenek.state & QStyle::State_Selected)
            zemin = listeSeciliSatirRengi();
        else
            zemin = tablo->recordNumber(satir) % 2 == 0 ? GriSatir : QColor(Qt::white);
        p->fillRect(secenek.rect, zemin);
        // A withdrawn campaign price column means this customer sees no campaign prices.
        const double kampanya = g->isColumnInChooser(u"KAMPFIYAT"_s) ? sayi(*tablo, satir, u"KAMPFIYAT"_s) : 0;
        // Arguments go in the order list price, campaign price, net price and VAT-inclusive price;
        // each is read with sayi, so an empty field counts as 0.
        const QString yazi = FiyatBilgisiYazisi(sayi(*tablo, satir, u"LISTEFIYAT1"_s), kampanya,
                                                sayi(*tablo, satir, u"NETFIYAT"_s), sayi(*tablo, satir, u"KDVDAHIL"_s));
        p->setPen(Qt::black);
        p->setFont(secenek.font);
        // The text is inset 10 pixels on each side, right-aligned and wrapped. CRLF pairs become
        // single line breaks, and outer blanks and breaks are trimmed before drawing.
        p->drawText(secenek.rect.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap,
                    QString(yazi).replace(u"\r\n"_s, u"\n"_s).trimmed());
    });
}

void yeniGridKur(DataGrid &grid)
{
    grid.setObjectName(u"yenigrid"_s);
    grid.setColumns(yeniKolonlari());
    ortakGorunum(grid, yaziTipi(u"Tahoma"_s, 13), Qt::white, GriSatir);
}

void kampanyaGridKur(DataGrid &grid)
{
    grid.setObjectName(u"kampanyagrid"_s);
    grid.setColumns(kampanyaKolonlari());
    ortakGorunum(grid, yaziTipi(u"Arial"_s, 11), GriSatir, Qt::white);
}

void StokGridDuzenle(DataGrid &grid, int pencereGenisligi, const GridColumnRights &haklar)
{
    static const QStringList genisKolonlar = {u"KDVDAHIL"_s, u"NETFIYAT"_s, u"KAMPFIYAT"_s, u"LISTEFIYAT1"_s};
    const QString fiyatBilgisi = QString::fromUtf16(FiyatBilgisi);
    // The test is <=, so a 1152-pixel window is narrow and a 1153-pixel one is wide.
    const bool dar = pencereGenisligi <= DarEnFazla;
    grid.beginUpdate();
    for (const QString &alan : genisKolonlar) {
        const std::optional<GridColumnRights::Right> hak = haklar.right(alan);
        // A price column shows only in the wide layout, and only when the session's rights have no
        // entry for it or mark it shown.
        grid.setColumnVisible(alan, !dar && (!hak || hak->shown));
    }
    grid.setColumnVisible(fiyatBilgisi, dar);
    grid.setRowHeight(dar ? DarSatir : ListeSatirYuksekligi);
    if (!dar) {
        OrantiliGenislik(grid, grid.width());
    } else {
        // The fixed widths of the narrow layout are taken from the grid's width first and the rest is
        // shared by weight; sharing all of it first would push the price cell out of sight.
        QList<std::pair<QString, int>> sabit = {{fiyatBilgisi, 150}};
        // Only OEM columns that are already visible get a fixed 80 pixels; hidden ones are not
        // listed, so the loop that shows fixed columns again leaves them hidden.
        for (const QString &alan : {u"OEM1"_s, u"OEM2"_s, u"OEM3"_s}) {
            if (grid.isColumnVisible(alan))
                sabit.append({alan, 80});
        }
        // Example: the price cell plus visible OEM1 and OEM2 make 150 + 80 + 80 = 310, so on a
        // 1000-pixel grid the proportional pass shares 690 pixels.
        int sabitToplam = 0;
        for (const auto &[alan, genislik] : sabit) {
            sabitToplam += genislik;
            grid.setColumnVisible(alan, false);
        }
        OrantiliGenislik(grid, grid.width() - sabitToplam);
        for (const auto &[alan, genislik] : sabit) {
            grid.setColumnVisible(alan, true);
            grid.setColumnWidth(alan, genislik);
        }
    }
    grid.endUpdate();
}

// Uses the same threshold as the stock grid with a strict >, so a width of exactly DarEnFazla
// counts as narrow here too.
void ListeGridDuzenle(DataGrid &grid, int ekranGenisligi)
{
    grid.beginUpdate();
    if (ekranGenisligi > DarEnFazla)
        OrantiliGenislik(grid, grid.width());
    else
        grid.bestFit();
    grid.endUpdate();
}

} // namespace KatalogGridleri
