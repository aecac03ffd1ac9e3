#include "platform/table/DayNumber.h"

#include <cmath>

namespace {

constexpr qint64 msecsPerDay = 24LL * 60 * 60 * 1000;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

} // namespace

double dayNumberFromDateTime(const QDateTime &value)
{
    const qint64 days = epoch().daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(msecsPerDay);
    // Before the epoch the fraction still counts forward from midnight, as the whole-day part
    // counts backwards: -1.25 is 29 Dec 1899 06:00.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime dateTimeFromDayNumber(double dayNumber)
{
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 3.0e6)
        return QDateTime();
    const double whole = std::trunc(dayNumber);
    const qint64 msecs = std::llround(std::fabs(dayNumber - whole) * double(msecsPerDay));
    QDate date = epoch().addDays(qint64(whole));
    if (msecs >= msecsPerDay)
        return QDateTime(date.addDays(dayNumber >= 0 ? 1 : -1), QTime(0, 0));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}
