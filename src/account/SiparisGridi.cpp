/*
 * Holds the set-up shared by the order grids. kur sets the columns, the font, the list look and,
 * for line grids, a footer count and two footer sums. duzenle chooses between proportional column
 * widths and widths fitted to the content.
 */
#include "account/SiparisGridi.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/OrantiliGenislik.h"
#include "shell/ListeGorunumu.h"

#include <QScreen>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {
// Screens up to this width get columns fitted to their content.
constexpr int DarEkranGenisligi = 1152;
} // namespace

namespace SiparisGridi {

void kur(DataGrid &grid, const QList<GridColumn> &kolonlar, bool satirGrid)
{
    grid.setColumns(kolonlar);
    QFont yazi(u"Tahoma"_s);
    yazi.setPixelSize(13);
    listeGorunumu(grid, yazi, Qt::white, QColor(239, 239, 239));
    grid.view()->setFocusPolicy(Qt::StrongFocus);
    if (satirGrid) {
        grid.setFooterCount(u"VERILISTARIHI"_s);
        grid.addFooterSum(u"MIKTAR"_s);
        grid.addFooterSum(u"KALAN"_s);
    }
}

void duzenle(DataGrid &grid, bool herEkrandaOrantili)
{
    const QScreen *ekran = grid.screen();
    // Bracketing the width change in beginUpdate and endUpdate lets the grid redraw once instead
    // of once per column.
    grid.beginUpdate();
    // For example, a 1280-pixel screen gets proportional widths, while a 1152-pixel screen gets
    // bestFit. With no screen known, the grid fits to content unless herEkrandaOrantili is set.
    if (herEkrandaOrantili || (ekran && ekran->geometry().width() > DarEkranGenisligi))
        OrantiliGenislik(grid, grid.width());
    else
        grid.bestFit();
    grid.endUpdate();
}

} // namespace SiparisGridi
