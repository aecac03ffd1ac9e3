#pragma once

#include "exchange/ImportChanges.h"
#include "exchange/ImportReport.h"
#include "exchange/ImportSource.h"

class Transaction;

// The accounts' statements from the books, inside the caller's transaction: invoices (a row per
// line, the invoice's columns repeated), collections and other entries (carried balances, returns),
// each named by its account, kind and document number. An invoice's amounts follow from its lines
// as an order's do; a document loaded again is changed where it differs and left alone where not.
namespace StatementImport {

void run(Transaction &transaction, ImportSource &source, ImportReport &report, ImportChanges &changes);

} // namespace StatementImport
