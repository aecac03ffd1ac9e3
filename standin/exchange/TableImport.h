#pragma once

#include "exchange/ImportChanges.h"
#include "exchange/ImportReport.h"
#include "exchange/ImportSource.h"

class Transaction;

// Loads a file whose rows are rows of one table (products, stock, accounts, representatives,
// discounts) inside the caller's transaction: a row whose key is new is added, one whose values
// differ is changed, the others are left alone, so the same file loaded again changes nothing.
// With `full`, what the file lacks is retired as the kind allows; a file that would retire more than
// half of what there is is taken for a cut-short one and refused, unless forced. Once a problem is
// found nothing more is written, but every row is still checked.
namespace TableImport {

struct Mode
{
    bool full = false;
    bool force = false;
};

void run(Transaction &transaction, ImportSource &source, Mode mode, ImportReport &report, ImportChanges &changes);

} // namespace TableImport
