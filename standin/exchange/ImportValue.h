#pragma once

#include "exchange/ImportKind.h"
#include "exchange/ImportReport.h"
#include "exchange/ImportSource.h"

#include <QVariant>

// A cell checked as its field's type says: the value to store, or an invalid QVariant after the
// problem has gone into the report. Blank numbers and flags are problems too: a file that has the
// column gives every row its value.
namespace ImportValue {

QVariant read(const ImportSource::Row &row, int field, const ImportSource &source, ImportReport &report);

// Stored values compare equal: numbers within rounding, texts exactly.
bool same(ImportType type, const QVariant &stored, const QVariant &given);

} // namespace ImportValue
