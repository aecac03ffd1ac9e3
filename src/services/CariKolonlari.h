#pragma once

#include "platform/grid/GridColumn.h"

#include <QList>

// The columns of the accounts grid `CARILER`, each headed by its field name: the account, its
// representative, balance and counters shown; the details offered in the column chooser.
QList<GridColumn> CariKolonlari();
