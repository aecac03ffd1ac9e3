#pragma once

#include "exchange/ImportChanges.h"
#include "exchange/ImportReport.h"
#include "exchange/ImportSource.h"

class Transaction;

// Orders moved on by the distributor's books: a row per order, or per line with the quantity
// delivered of it, inside the caller's transaction. Rows of one order agree on its state.
namespace OrderStateImport {

void run(Transaction &transaction, ImportSource &source, ImportReport &report, ImportChanges &changes);

} // namespace OrderStateImport
