#pragma once

#include <QColor>

class DataGrid;
class QFont;

// The look every list grid shares: red header of 40 pixels, rows of 40 pixels in two colours,
// light blue selection, the dark row indicator, wrapped text in veriYazisi.
void listeGorunumu(DataGrid &grid, const QFont &veriYazisi, const QColor &cift, const QColor &tek);

// The header colour of the list grids.
QColor listeBaslikRengi();
// The background of the focused row.
QColor listeSeciliSatirRengi();
// The height of a list row, and of the header.
inline constexpr int ListeSatirYuksekligi = 40;
