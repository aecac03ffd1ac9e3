#pragma once

#include <QString>

// A spreadsheet cell's number format ("00000", "000-000", "\"P\"0000", "#,##0.00", "@", "General")
// applied to its value, so that a part number reads as the cell shows it: leading zeros and the
// format's own characters kept, Turkish separators. Formats of dates, times, percentages, fractions
// and exponents show the number as "General" does (no part number is written with them).
namespace SheetNumberFormat {

// The format of a built-in format number (1 "0", 2 "0.00", 3 "#,##0", 4 "#,##0.00", 49 "@");
// "General" for the others.
QString builtin(int id);
QString apply(const QString &formatCode, double value);
// The value as "General" shows it: up to 15 significant digits, a decimal comma.
QString general(double value);

} // namespace SheetNumberFormat
