#include "ValueText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace paradox {

// Civil dates by 400-year eras counted from 0000-03-01;
// 0000-03-01 lies 305 days before day 1 (0001-01-01).
CivilDate civilFromDay(std::int64_t day)
{
    const std::int64_t z = day + 305; // days since 0000-03-01
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<std::uint64_t>(z - era * 146097);
    const std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::uint64_t mp = (5 * doy + 2) / 153;
    const auto d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const auto m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return {y + (m <= 2 ? 1 : 0), m, d};
}

std::int64_t dayFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<std::uint64_t>(y - era * 400);
    const std::uint64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::uint64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 305;
}

std::string formatDate(std::int32_t day)
{
    const CivilDate c = civilFromDay(day);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(c.year), c.month, c.day);
    return buf;
}

std::string formatTime(std::int32_t ms)
{
    // A time outside one day is shown as it is stored rather than wrapped.
    const bool negative = ms < 0;
    std::int64_t v = negative ? -static_cast<std::int64_t>(ms) : ms;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%02lld:%02lld:%02lld.%03lld", negative ? "-" : "",
                  static_cast<long long>(v / 3600000), static_cast<long long>(v / 60000 % 60),
                  static_cast<long long>(v / 1000 % 60), static_cast<long long>(v % 1000));
    return buf;
}

std::string formatTimestamp(double ms)
{
    if (!std::isfinite(ms) || std::fabs(ms) > 9.0e17)
        return formatDouble(ms);
    const auto total = static_cast<std::int64_t>(std::llround(ms));
    std::int64_t day = total / 86400000;
    std::int64_t rest = total % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --day;
    }
    const CivilDate c = civilFromDay(day);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lld", static_cast<long long>(c.year),
                  c.month, c.day, static_cast<long long>(rest / 3600000), static_cast<long long>(rest / 60000 % 60),
                  static_cast<long long>(rest / 1000 % 60), static_cast<long long>(rest % 1000));
    return buf;
}

std::string formatDouble(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string formatHex(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const auto b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::string valueText(const Value& v)
{
    struct Visitor {
        std::string operator()(const Blank&) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return formatDouble(d); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(const Date& d) const { return formatDate(d.day); }
        std::string operator()(const TimeOfDay& t) const { return formatTime(t.ms); }
        std::string operator()(const Timestamp& t) const { return formatTimestamp(t.ms); }
        std::string operator()(const Decimal& d) const { return d.text; }
        std::string operator()(const ByteString& b) const { return formatHex(b.bytes); }
    };
    return std::visit(Visitor{}, v);
}

} // namespace paradox
