/*
 * Sets the shared list style through DataGrid's look setters. The header uses a bold 13-pixel
 * Arial and the same height as a row. The two colour helpers return fixed RGB values so other code
 * can match the header and selection colours.
 */
#include "shell/ListeGorunumu.h"

#include "platform/grid/DataGrid.h"

#include <QFont>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

constexpr int GostergeGenisligi = 5;

} // namespace

void listeGorunumu(DataGrid &grid, const QFont &veriYazisi, const QColor &cift, const QColor &tek)
{
    QFont baslikYazisi(u"Arial"_s);
    baslikYazisi.setPixelSize(13);
    baslikYazisi.setBold(true);
    grid.setHeaderLook(listeBaslikRengi(), Qt::white, baslikYazisi, ListeSatirYuksekligi);
    // cift and tek come from the caller. The selected row gets light blue with black text.
    grid.setRowColours(cift, tek, listeSeciliSatirRengi(), Qt::black);
    grid.setIndicator(GostergeGenisligi, QColor(66, 66, 66));
    grid.setRowHeight(ListeSatirYuksekligi);
    grid.setWordWrap(true);
    // The data font is set on the view itself; the header keeps its own font.
    grid.view()->setFont(veriYazisi);
}

QColor listeBaslikRengi()
{
    return QColor(182, 46, 48);
}

QColor listeSeciliSatirRengi()
{
    return QColor(210, 240, 249);
}
