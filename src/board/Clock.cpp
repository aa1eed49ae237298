/*
 * Expresses a date and time as days since a fixed zero day, with the time of day as the fraction.
 */
#include "Clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace board {

namespace {
// Julian day number of 1899-12-30, where date-times count from.
constexpr qint64 kZeroJulianDay = 2415019;
}

double encodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    const qint64 days = QDate(year, month, day).toJulianDay() - kZeroJulianDay;
    // The 60.0 keeps the arithmetic in floating point: 18:00 is 64800000 / 86400000 = 0.75.
    const double fraction = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms) / 86400000.0;
    return static_cast<double>(days) + fraction;
}

double SystemClock::now() const
{
    // One reading serves both date and time, so midnight cannot fall between them.
    const QDateTime t = QDateTime::currentDateTime();
    const qint64 days = t.date().toJulianDay() - kZeroJulianDay;
    return static_cast<double>(days) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace board
