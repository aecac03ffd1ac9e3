#include "platform/grid/OrantiliGenislik.h"

#include "platform/grid/DataGrid.h"

#include <QSet>

#include <algorithm>

void OrantiliGenislik(DataGrid &grid, int genislik)
{
    const QList<int> shown = grid.visibleColumns();
    // A column whose share is below its minimum width (its widest amount or date) keeps that
    // minimum, and the others share what is left by weight, so the amount is whole and the grid
    // stays as wide as it was when it can.
    QSet<int> enAz;
    int birim = 0;
    for (bool degisti = true; degisti;) {
        degisti = false;
        int toplam = 0;
        int kalan = genislik - 30;
        for (int column : shown) {
            const GridColumn &c = grid.columns().at(column);
            if (enAz.contains(column))
                kalan -= grid.minimumColumnWidth(c.field);
            else
                toplam += c.weight;
        }
        // Without a weight to share there is nothing to divide: widths stay as they are.
        if (toplam <= 0 && enAz.isEmpty())
            return;
        // A grid narrower than the reserve gets zero widths rather than negative ones.
        birim = toplam > 0 ? std::max(0, kalan / toplam) : 0;
        for (int column : shown) {
            const GridColumn &c = grid.columns().at(column);
            if (!enAz.contains(column) && c.weight * birim < grid.minimumColumnWidth(c.field)) {
                enAz.insert(column);
                degisti = true;
            }
        }
    }
    for (int column : shown)
        grid.setColumnWidth(grid.columns().at(column).field, grid.columns().at(column).weight * birim);
}
