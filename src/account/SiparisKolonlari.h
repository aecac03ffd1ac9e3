#pragma once

#include "platform/grid/GridColumn.h"

#include <QList>

// Column tables of the order grids, in display order: the columns shown at the start, then the
// hidden ones offered in the chooser, then the hidden ones kept from the user.
namespace SiparisKolonlari {

// "Önceki Siparişler": one row per order.
QList<GridColumn> onceki();
// The lines of one order in "Sipariş Ayrıntısı".
QList<GridColumn> siparisSatirlari();
// "Bakiye Siparişler": the open balance lines; ILKFIYAT, ELDEKI, ALINANSIPARIS and VERILENSIPARIS
// are hidden until an opener's rule offers them.
QList<GridColumn> bakiyeler();
// "Sipariş Hareketleri": every order line of a product or of all products; ELDEKI waits for a rule.
QList<GridColumn> hareketler();

} // namespace SiparisKolonlari
