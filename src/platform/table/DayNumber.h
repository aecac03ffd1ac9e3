#pragma once

#include <QDateTime>

// Dates travel and are stored as day numbers counted from 1899-12-30 (local time); the
// fraction is the time of day.
double dayNumberFromDateTime(const QDateTime &value);
QDateTime dateTimeFromDayNumber(double dayNumber);
