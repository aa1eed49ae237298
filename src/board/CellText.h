#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Field;
}

namespace board {

class FontMetrics;
struct FontSpec;

// A date in the short date format of the user's locale. The grid's reads
// call it on their own thread.
using ShortDate = std::function<std::string(std::int64_t year, unsigned month, unsigned day)>;

// The texts the grid draws: a field's value as a cell shows it, and a title
// cut to fit its cell. All UTF-8.

// A date in the short date format given (without one, as the field gives
// it: YYYY-MM-DD); anything else as its field gives it; empty for a blank
// value or no field.
std::string cellText(const engine::Field* field, const ShortDate& shortDate);

// Tabs widened with spaces to the next multiple of eight characters,
// counting characters, not bytes.
std::string expandTabs(std::string_view utf8);

// A text too wide for `width` pixels loses characters from its end until it
// fits with "..." after it.
std::string elide(const std::string& utf8, const FontMetrics& metrics, const FontSpec& font, int width);

} // namespace board
