#pragma once

#include "platform/grid/GridColumn.h"

#include <QList>

class DataGrid;

// The order grids' shared set-up and layout.
namespace SiparisGridi {

// Columns, the list look in 13-pixel Tahoma, read-only with search, filters and chooser; the line
// grids count their rows under "Sipariş Tarihi" and sum "Miktar" and "Kalan Bakiye".
void kur(DataGrid &grid, const QList<GridColumn> &kolonlar, bool satirGrid);

// Proportional widths for the grid's width; unless herEkrandaOrantili, screens up to 1152 pixels
// wide get widths fitted to the content instead.
void duzenle(DataGrid &grid, bool herEkrandaOrantili);

} // namespace SiparisGridi
