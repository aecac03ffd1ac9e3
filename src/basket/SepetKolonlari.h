#pragma once

#include "platform/grid/GridColumn.h"

#include <QList>

// The basket grid's 52 columns in display order: the columns shown at the start, then the hidden
// ones the user may pick in the chooser, then the hidden ones kept from the user.
QList<GridColumn> SepetKolonlari();
