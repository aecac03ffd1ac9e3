#pragma once

#include "platform/table/NumberFormat.h"

#include <QLocale>
#include <QString>

class MemoryTable;

// Money display format: thousands grouped, exactly two decimals, a leading zero.
inline constexpr auto ParaBicimi = u"#,###,##0.00";

// Gives every field of exactly the double type the money display format; integer fields keep
// their default display.
void ParaFormatla(MemoryTable &table);

// Quantities are counted pieces: whole ones without decimals ("3"), parts as they come ("2,5").
inline constexpr auto MiktarBicimi = u"#,##0.###";

// Gives the quantity fields of exactly the double type (ordered, delivered, remaining, in stock,
// on orders) the quantity format; applied after ParaFormatla, which made them money.
void MiktarFormatla(MemoryTable &table);

// The amount as text in money format ("1.234,50" with Turkish separators).
QString ParaYaz(double tutar, const QLocale &yerel = NumberFormat::displayLocale());

// x rounded to two decimals, halves away from zero (NumberFormat::roundToCents).
double Yuvarla2(double x, const QLocale &yerel = NumberFormat::displayLocale());
