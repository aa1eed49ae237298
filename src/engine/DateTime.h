#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A day of the calendar (proleptic Gregorian).
struct CivilDate {
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    bool operator==(const CivilDate&) const = default;
};

// A moment as the job database and the board count it: days since
// 1899-12-30, the time of day as the fraction. A date alone is midnight of
// its day; a blank date reads as 0.
class DateTime {
public:
    constexpr DateTime() = default;
    static constexpr DateTime fromDays(double days) { return DateTime(days); }
    // Midnight of a table's day number (0001-01-01 is day 1).
    static DateTime fromDayNumber(std::int64_t day);
    // A calendar date and a time of day; the caller gives ones that exist.
    static DateTime fromCivil(std::int64_t year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                              int second = 0, int ms = 0);
    // "YYYY-MM-DD HH:MM:SS.mmm", a date and time that exist; nothing else.
    static std::optional<DateTime> parse(std::string_view text);
    // The local clock, to the millisecond.
    static DateTime localNow();
    // "YYYY-MM-DD HH:MM:SS.mmm", the form parse() takes, to the nearest millisecond.
    std::string text() const;

    constexpr double days() const { return m_days; }
    // Midnight of the same day.
    DateTime startOfDay() const;
    // The calendar day it falls on.
    CivilDate date() const;
    DateTime plusDays(double days) const { return DateTime(m_days + days); }
    DateTime plusMilliseconds(double ms) const { return DateTime(m_days + ms * kMillisecond); }

    // Ordered as their day counts, exactly.
    friend constexpr auto operator<=>(DateTime, DateTime) = default;
    // Two moments in the same millisecond compare equal (-1, 0 or 1). A day
    // count and its fraction cannot hold a millisecond exactly, so two that
    // mean the same millisecond may differ by a little less than one.
    static int compareToTheMillisecond(DateTime a, DateTime b);

private:
    static constexpr double kMillisecond = 1.0 / 86400000.0;
    constexpr explicit DateTime(double days) : m_days(days) {}
    // The moment as a whole count of milliseconds since 1899-12-30, rounded.
    long long wholeMilliseconds() const;
    double m_days = 0;
};

// The day number (0001-01-01 = 1) of 1899-12-30, where date-time counts begin.
inline constexpr std::int32_t kDateTimeZeroDay = 693594;

} // namespace engine
