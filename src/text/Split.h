#pragma once

#include <string_view>
#include <vector>

namespace text {

// The parts of `s` between the separators, empty ones kept: "a;;b" gives
// "a", "", "b", and "" gives one empty part. The parts point into `s`.
inline std::vector<std::string_view> splitOn(std::string_view s, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = s.find(separator);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

} // namespace text
