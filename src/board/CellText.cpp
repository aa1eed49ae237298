#include "CellText.h"

namespace board {

std::string expandTabs(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    int column = 0;
    for (const char c : utf8) {
        if (c == '\t') {
            const int spaces = 8 - column % 8;
            out.append(static_cast<std::size_t>(spaces), ' ');
            column += spaces;
            continue;
        }
        out += c;
        // A continuation byte (10xxxxxx) belongs to the character before it.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++column;
    }
    return out;
}

} // namespace board
