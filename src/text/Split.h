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

// The lines of `s`, broken at "\n", "\r\n" or "\r": "a\r\nb\rc" gives "a",
// "b", "c"; a break at the end leaves an empty last line. The lines point
// into `s`.
inline std::vector<std::string_view> splitLines(std::string_view s)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = s.find_first_of("\r\n", start);
        lines.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
        if (s[end] == '\r' && start < s.size() && s[start] == '\n')
            ++start;
    }
}

} // namespace text
