/*
 * Reads and writes the tab-separated entries of a column list, and divides a pixel width among
 * columns by weight. Parsing is lenient, with missing or malformed parts becoming defaults, while
 * formatting writes all four parts.
 */
#include "ColumnFitter.h"

#include "Split.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace board {

namespace {

// A width written as a whole number, spaces around it allowed; anything else
// is no width.
int widthOf(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus, so the plus is dropped here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, overflow and negative numbers all count as no width: "12px" gives 0.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return 0;
    return value;
}

} // namespace

std::vector<SelectedEntry> parseSelected(const std::vector<std::string>& entries)
{
    std::vector<SelectedEntry> out;
    for (const std::string& e : entries) {
        const auto parts = text::splitOn(e, '\t');
        // Parts beyond the end read as empty, so "Name" alone gives width 0, no title and not
        // read-only.
        const auto part = [&parts](std::size_t i) { return i < parts.size() ? parts[i] : std::string_view{}; };
        SelectedEntry s;
        s.field = std::string(part(0));
        s.chars = widthOf(part(1));
        s.title = std::string(part(2));
        s.readOnly = part(3) == "T";
        out.push_back(std::move(s));
    }
    return out;
}

std::string formatSelected(const SelectedEntry& e)
{
    return e.field + '\t' + std::to_string(e.chars) + '\t' + e.title + '\t' + (e.readOnly ? "T" : "F");
}

FittedColumns fitColumns(const std::vector<int>& weights, int clientWidth, int digit)
{
    FittedColumns out;
    if (weights.empty() || digit <= 0)
        return out;
    int w = clientWidth - 2;
    int d = -1;
    for (int weight : weights)
        d += weight + 1;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // `d` has shrunk to the column's own weight by the last one, so a last weight of 0 would
        // divide by zero without the test. The product is taken in 64 bits to keep it from
        // overflowing.
        int l = d > 0 ? static_cast<int>((static_cast<long long>(weights[i]) + 1) * w / d) : 0;
        l = ((l - 4) / digit) * digit + 4;
        l = std::max(l, 2 * digit + 4);
        // Weights 10 and 20, client width 302 and digit 8 start with w = 300, d = 31. The first
        // column gets 3300 / 31 = 106, snapped to 100 (12 characters); w becomes 199, which the
        // last column takes whole (24 characters).
        const int width = i + 1 == weights.size() ? std::max(w, 0) : l;
        out.widths.push_back(width);
        out.chars.push_back((width - 4) / digit);
        w -= l + 1;
        d -= weights[i] + 1;
    }
    return out;
}

} // namespace board
