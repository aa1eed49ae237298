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

namespace {

// v in decimal, at least `width` digits (zeros in front), as printf's %0*lld
// gives a number that is not negative.
void appendPadded(std::string& out, std::uint64_t v, int width)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    for (auto n = r.ptr - buf; n < width; ++n)
        out.push_back('0');
    out.append(buf, r.ptr);
}

// HH:MM:SS.mmm of a count of milliseconds that is not negative; the hours
// are not wrapped at a day.
void appendClock(std::string& out, std::int64_t v)
{
    appendPadded(out, static_cast<std::uint64_t>(v / 3600000), 2);
    out.push_back(':');
    appendPadded(out, static_cast<std::uint64_t>(v / 60000 % 60), 2);
    out.push_back(':');
    appendPadded(out, static_cast<std::uint64_t>(v / 1000 % 60), 2);
    out.push_back('.');
    appendPadded(out, static_cast<std::uint64_t>(v % 1000), 3);
}

void appendCivil(std::string& out, const CivilDate& c)
{
    // The years of nearly every date: the digits are written in place.
    if (c.year >= 0 && c.year <= 9999) {
        const auto y = static_cast<unsigned>(c.year);
        const char text[10] = {static_cast<char>('0' + y / 1000),       static_cast<char>('0' + y / 100 % 10),
                               static_cast<char>('0' + y / 10 % 10),    static_cast<char>('0' + y % 10),
                               '-',
                               static_cast<char>('0' + c.month / 10),   static_cast<char>('0' + c.month % 10),
                               '-',
                               static_cast<char>('0' + c.day / 10),     static_cast<char>('0' + c.day % 10)};
        out.append(text, sizeof text);
        return;
    }
    if (c.year >= 0) {
        appendPadded(out, static_cast<std::uint64_t>(c.year), 4);
    } else {
        char buf[32]; // printf's padding counts the sign: -001
        std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(c.year));
        out += buf;
    }
    out.push_back('-');
    appendPadded(out, c.month, 2);
    out.push_back('-');
    appendPadded(out, c.day, 2);
}

} // namespace

void appendInteger(std::string& out, std::int64_t v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

namespace {

// Most stored numbers are money: at most two decimals, well under 100,000.
// For those the shortest text that reads back as v is its decimals with the
// trailing zeros dropped (any other text that reads back lies within a
// billionth of v, so it is the same multiple of 0.01), and it is no longer
// than the exponent form; so it is made here without the general search.
// Returns false for any other v.
bool appendCents(std::string& out, double v)
{
    const double a = std::fabs(v);
    if (!(a >= 0.01 && a < 1e5))
        return false;
    const long long k = std::llround(v * 100.0);
    if (static_cast<double>(k) / 100.0 != v)
        return false;
    const unsigned long long u = static_cast<unsigned long long>(k < 0 ? -k : k);
    char buf[16];
    char* p = buf;
    if (k < 0)
        *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, u / 100).ptr;
    const auto cents = static_cast<unsigned>(u % 100);
    if (cents != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0)
            *p++ = static_cast<char>('0' + cents % 10);
    }
    out.append(buf, p);
    return true;
}

} // namespace

void appendDouble(std::string& out, double v)
{
    if (appendCents(out, v))
        return;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendDate(std::string& out, std::int32_t day)
{
    appendCivil(out, civilFromDay(day));
}

void appendTime(std::string& out, std::int32_t ms)
{
    // A time outside one day is shown as it is stored rather than wrapped.
    if (ms < 0)
        out.push_back('-');
    appendClock(out, ms < 0 ? -static_cast<std::int64_t>(ms) : ms);
}

void appendTimestamp(std::string& out, double ms)
{
    if (!std::isfinite(ms) || std::fabs(ms) > 9.0e17) {
        appendDouble(out, ms);
        return;
    }
    const auto total = static_cast<std::int64_t>(std::llround(ms));
    std::int64_t day = total / 86400000;
    std::int64_t rest = total % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --day;
    }
    appendCivil(out, civilFromDay(day));
    out.push_back('T');
    appendClock(out, rest);
}

std::string formatDate(std::int32_t day)
{
    std::string s;
    appendDate(s, day);
    return s;
}

std::string formatTime(std::int32_t ms)
{
    std::string s;
    appendTime(s, ms);
    return s;
}

std::string formatTimestamp(double ms)
{
    std::string s;
    appendTimestamp(s, ms);
    return s;
}

std::string formatDouble(double v)
{
    std::string s;
    appendDouble(s, v);
    return s;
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

void appendValueText(std::string& out, const Value& v)
{
    struct Visitor {
        std::string& out;
        void operator()(const Blank&) const {}
        void operator()(const std::string& s) const { out += s; }
        void operator()(std::int32_t i) const { appendInteger(out, i); }
        void operator()(double d) const { appendDouble(out, d); }
        void operator()(bool b) const { out += b ? "True" : "False"; }
        void operator()(const Date& d) const { appendDate(out, d.day); }
        void operator()(const TimeOfDay& t) const { appendTime(out, t.ms); }
        void operator()(const Timestamp& t) const { appendTimestamp(out, t.ms); }
        void operator()(const Decimal& d) const { out += d.text; }
        void operator()(const ByteString& b) const { out += formatHex(b.bytes); }
    };
    std::visit(Visitor{out}, v);
}

std::string valueText(const Value& v)
{
    std::string s;
    appendValueText(s, v);
    return s;
}

} // namespace paradox
