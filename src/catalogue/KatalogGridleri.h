#pragma once

#include "platform/grid/GridColumn.h"

#include <QList>

class DataGrid;
class GridColumnRights;

// Column tables and looks of the three catalogue grids: the stock list, the new products and the
// campaign products.
namespace KatalogGridleri {

// Field name of the unbound price information column of the stock list.
inline constexpr auto FiyatBilgisi = u"FIYATBILGISI";
// The main window width up to which the stock list uses its narrow layout.
inline constexpr int DarEnFazla = 1152;

QList<GridColumn> stokKolonlari();
QList<GridColumn> yeniKolonlari();
QList<GridColumn> kampanyaKolonlari();

// Columns, colours, fonts, heights, footer and the price information cell of each grid.
void stokGridKur(DataGrid &grid);
void yeniGridKur(DataGrid &grid);
void kampanyaGridKur(DataGrid &grid);

// The stock grid's layout for the main window's width: narrow (at most DarEnFazla) shows the price
// information cell in tall rows, wide the four price columns. Columns the session has withdrawn
// stay hidden in both.
void StokGridDuzenle(DataGrid &grid, int pencereGenisligi, const GridColumnRights &haklar);

// The new and campaign grids: proportional widths on screens wider than DarEnFazla, widths fitted to
// the content otherwise.
void ListeGridDuzenle(DataGrid &grid, int ekranGenisligi);

} // namespace KatalogGridleri
