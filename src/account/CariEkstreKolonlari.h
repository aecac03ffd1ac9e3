#pragma once

#include "platform/grid/GridColumn.h"

#include <QList>

class DataGrid;

// Column tables and looks of the statement grid and of the invoice and collection windows' grids.
namespace CariEkstreKolonlari {

// The statement: date, type, document, debit, credit, currency, running balance, its side and the
// description; customer number and document id hidden.
QList<GridColumn> ekstreKolonlari();
// The invoice lines: seventeen shown, fourteen offered in the chooser, the rest hidden.
QList<GridColumn> faturaKolonlari();
// The collection: headed by the field names themselves.
QList<GridColumn> tahsilatKolonlari();

// The statement grid's look: as the stock list's, 15-pixel Tahoma, sums of debit and credit.
void ekstreGridKur(DataGrid &grid);
// The detail windows' grids: a plain light look, header and rows 40 pixels high.
void ayrintiGridKur(DataGrid &grid);

} // namespace CariEkstreKolonlari
