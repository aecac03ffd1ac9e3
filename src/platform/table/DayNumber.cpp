#include "platform/table/DayNumber.h"

#include <cmath>

namespace {

constexpr qint64 msecsPerDay = 86400000;
// 0001-01-01 and 9999-12-31 as day numbers.
constexpr double firstDay = -693593;
constexpr double lastDay = 2958466;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

} // namespace

namespace DayNumber {

double fromDate(const QDate &date)
{
    return date.isValid() ? double(epoch().daysTo(date)) : 0.0;
}

double fromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const double days = fromDate(dateTime.date());
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(msecsPerDay);
    return days < 0 ? days - fraction : days + fraction;
}

bool isRepresentable(double dayNumber)
{
    return std::isfinite(dayNumber) && dayNumber > firstDay - 1 && dayNumber < lastDay;
}

QDateTime toDateTime(double dayNumber)
{
    if (dayNumber == 0 || !isRepresentable(dayNumber))
        return {};
    qint64 days = qint64(std::trunc(dayNumber));
    qint64 msecs = std::llround(std::fabs(dayNumber - double(days)) * double(msecsPerDay));
    // The time of day counts forward on both sides of the epoch, so rounding up to midnight is the next day.
    if (msecs >= msecsPerDay) {
        ++days;
        msecs = 0;
    }
    return QDateTime(epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

} // namespace DayNumber
