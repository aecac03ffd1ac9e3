#include "platform/grid/OrantiliGenislik.h"

#include "platform/grid/DataGrid.h"

#include <algorithm>

void OrantiliGenislik(DataGrid &grid, int genislik)
{
    const QList<int> shown = grid.visibleColumns();
    int toplam = 0;
    for (int column : shown)
        toplam += grid.columns().at(column).weight;
    // Without a weight to share there is nothing to divide: widths stay as they are.
    if (toplam <= 0)
        return;
    // A grid narrower than the reserve gets zero widths rather than negative ones.
    const int birim = std::max(0, (genislik - 30) / toplam);
    for (int column : shown)
        grid.setColumnWidth(grid.columns().at(column).field, grid.columns().at(column).weight * birim);
}
