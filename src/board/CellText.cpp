/*
 * Produces the strings drawn in grid cells: a field's value, a text with its tabs widened, and a
 * title shortened to a pixel width. The functions share no state and need no order of calls.
 */
#include "CellText.h"

#include "DateTime.h"
#include "Field.h"
#include "Font.h"

namespace board {

namespace {

// A continuation byte (10xxxxxx) belongs to the character before it.
bool continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string cellText(const engine::Field* field, const ShortDate& shortDate)
{
    if (!field || field->isNull())
        return {};
    if (field->kind() == engine::DeclaredKind::Date) {
        const engine::CivilDate date = engine::DateTime::fromDayNumber(field->asDay()).date();
        // An empty function falls through to the field's own text.
        if (shortDate)
            return shortDate(date.year, date.month, date.day);
    }
    return field->asString();
}

std::string expandTabs(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    int column = 0;
    for (const char c : utf8) {
        if (c == '\t') {
            // From 1 to 8 spaces: 5 at column 3, a full 8 at column 8.
            const int spaces = 8 - column % 8;
            out.append(static_cast<std::size_t>(spaces), ' ');
            column += spaces;
            continue;
        }
        out += c;
        if (!continuation(c))
            ++column;
    }
    return out;
}

std::string elide(const std::string& utf8, const FontMetrics& metrics, const FontSpec& font, int width)
{
    if (metrics.advance(font, utf8) <= width)
        return utf8;
    const std::string dots = "...";
    std::string cut = utf8;
    // The dots are measured along with the text each round. If they alone are too wide, the text
    // runs out and the dots are returned all the same.
    while (!cut.empty() && metrics.advance(font, cut + dots) > width) {
        // One character off the end, all of its bytes.
        while (!cut.empty() && continuation(cut.back()))
            cut.pop_back();
        if (!cut.empty())
            cut.pop_back();
    }
    return cut + dots;
}

} // namespace board
