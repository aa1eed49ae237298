#pragma once

#include <optional>
#include <string_view>

namespace text {

// `s` read as a whole number from `least` to `most`: ASCII digits only, at
// most nine of them (no sign, no blanks); nothing otherwise.
inline std::optional<int> wholeNumber(std::string_view s, int least, int most)
{
    if (s.empty() || s.size() > 9)
        return std::nullopt;
    long long value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < least || value > most)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace text
