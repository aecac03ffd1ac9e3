#pragma once

#include <QDate>
#include <QDateTime>

// Dates travel as day numbers: days since 1899-12-30, the fraction being the time of day. Before that day the
// number is negative while the fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00).
// The same numbering is the serial date of spreadsheets after February 1900.
namespace DayNumber {

// 0 for an invalid (empty) date-time. Wall-clock date and time, whatever the time zone setting.
double fromDateTime(const QDateTime &dateTime);
double fromDate(const QDate &date);

// Milliseconds are rounded. 0 gives an invalid (empty) date-time, as does a number that is not finite or lies
// outside the years 1 to 9999; isRepresentable tells the two apart.
QDateTime toDateTime(double dayNumber);
bool isRepresentable(double dayNumber);

} // namespace DayNumber
