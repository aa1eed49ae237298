#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace paradox {

struct Blank {
    bool operator==(const Blank&) const = default;
};
struct Date {
    std::int32_t day; // 0001-01-01 is day 1
    bool operator==(const Date&) const = default;
};
struct TimeOfDay {
    std::int32_t ms; // since midnight
    bool operator==(const TimeOfDay&) const = default;
};
struct Timestamp {
    double ms; // since day 0 of the date count (day number x 86,400,000 + time)
    bool operator==(const Timestamp&) const = default;
};
struct Decimal {
    std::string text; // canonical decimal text of a BCD value: "-1.23", "0", "12"
    bool operator==(const Decimal&) const = default;
};
struct ByteString {
    std::vector<std::uint8_t> bytes;
    bool operator==(const ByteString&) const = default;
};

// One field's value. Blank is its own alternative for every type, so a stored
// zero or false is never mistaken for an empty field.
//   Alpha, Memo          -> std::string (UTF-8)
//   Short, Long, AutoInc -> std::int32_t
//   Number, Money        -> double
//   Logical              -> bool
//   Date / Time / Timestamp -> Date / TimeOfDay / Timestamp
//   BCD                  -> Decimal
//   Bytes, Blob, FmtMemo, Ole, Graphic -> ByteString
using Value = std::variant<Blank, std::string, std::int32_t, double, bool, Date, TimeOfDay,
                           Timestamp, Decimal, ByteString>;

inline bool isBlank(const Value& v) { return std::holds_alternative<Blank>(v); }

} // namespace paradox
