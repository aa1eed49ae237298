#pragma once

#include "Value.h"

#include <cstdint>
#include <string>

namespace paradox {

// Calendar conversions for the day count used by dates and timestamps:
// proleptic Gregorian, 0001-01-01 is day 1.
struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};
CivilDate civilFromDay(std::int64_t day);
std::int64_t dayFromCivil(std::int64_t year, unsigned month, unsigned day);

std::string formatDate(std::int32_t day);             // YYYY-MM-DD
std::string formatTime(std::int32_t ms);              // HH:MM:SS.mmm
std::string formatTimestamp(double ms);               // YYYY-MM-DDTHH:MM:SS.mmm
std::string formatDouble(double v);                   // shortest text that reads back the same
std::string formatHex(const std::vector<std::uint8_t>& bytes); // lower-case

// The text form of any value; blank is the empty string, logical True/False.
std::string valueText(const Value& v);

// The same texts appended to out, for callers that format many values into
// one buffer and want no string made per value.
void appendValueText(std::string& out, const Value& v);
void appendInteger(std::string& out, std::int64_t v);
void appendDouble(std::string& out, double v);
void appendDate(std::string& out, std::int32_t day);
void appendTime(std::string& out, std::int32_t ms);
void appendTimestamp(std::string& out, double ms);

} // namespace paradox
