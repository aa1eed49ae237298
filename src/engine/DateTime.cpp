/*
 * Converts between calendar dates, text, the local clock and a count of days whose fraction is the
 * time of day. Calendar arithmetic goes through the day numbers of dayFromCivil() and
 * civilFromDay(), shifted by kDateTimeZeroDay; parse() and localNow() both build their result with
 * fromCivil(). Text and the millisecond comparison round through wholeMilliseconds(), so they
 * agree on which moments are the same.
 */
#include "DateTime.h"

#include "ValueText.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace engine {

DateTime DateTime::fromDayNumber(std::int64_t day)
{
    return DateTime(static_cast<double>(day - kDateTimeZeroDay));
}

DateTime DateTime::fromCivil(std::int64_t year, unsigned month, unsigned day, int hour, int minute, int second, int ms)
{
    const std::int64_t days = paradox::dayFromCivil(year, month, day) - kDateTimeZeroDay;
    // Noon is 12 * 60 * 60 * 1000 = 43200000 ms, which over 86400000 gives 0.5.
    return DateTime(static_cast<double>(days) + (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms) / 86400000.0);
}

std::optional<DateTime> DateTime::parse(std::string_view text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    char tail = 0;
    const std::string copy(text);
    // The last %c takes a character left after the milliseconds, which makes the count 8 and
    // refuses the text.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%3d%c", &y, &mo, &d, &h, &mi, &s, &ms, &tail) != 7)
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0
        || ms > 999)
        return std::nullopt;
    // Turned into a day number and back, a day the month lacks comes out with another number.
    const auto day = paradox::dayFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    if (paradox::civilFromDay(day).day != static_cast<unsigned>(d))
        return std::nullopt; // 31 April and the like
    return fromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d), h, mi, s, ms);
}

DateTime DateTime::localNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return fromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday),
                     local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
}

DateTime DateTime::startOfDay() const
{
    return DateTime(std::floor(m_days));
}

CivilDate DateTime::date() const
{
    // floor() and not a bare cast, so moments before the zero day stay on their own day: -0.25 is
    // 18:00 of day -1, not day 0.
    const auto civil = paradox::civilFromDay(static_cast<std::int64_t>(std::floor(m_days)) + kDateTimeZeroDay);
    return {civil.year, civil.month, civil.day};
}

long long DateTime::wholeMilliseconds() const
{
    return std::llround(m_days * 86400000.0);
}

std::string DateTime::text() const
{
    // Rounded as a whole count of milliseconds first, so that 23:59:59.9996
    // is the next day's midnight rather than a 24th hour.
    const long long total = wholeMilliseconds();
    const long long perDay = 86400000;
    // Rounds down for negative counts too, which keeps ms within 0 to 86399999: a total of -1
    // gives day -1 and ms 86399999, so 1899-12-29 23:59:59.999.
    const long long day = total >= 0 ? total / perDay : -((-total + perDay - 1) / perDay);
    const long long ms = total - day * perDay;
    const auto civil = paradox::civilFromDay(day + kDateTimeZeroDay);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02lld:%02lld:%02lld.%03lld",
                  static_cast<long long>(civil.year), civil.month, civil.day, ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return buffer;
}

int DateTime::compareToTheMillisecond(DateTime a, DateTime b)
{
    const long long ma = a.wholeMilliseconds();
    const long long mb = b.wholeMilliseconds();
    if (ma == mb)
        return 0;
    return ma < mb ? -1 : 1;
}

} // namespace engine
