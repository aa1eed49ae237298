#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace board {

// The conversion error a colour text that is neither an identifier nor an
// integer raises: "'<text>' is not a valid integer value".
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const std::string& text);
};

// A colour value: 0x00BBGGRR for a plain colour, 0xFF0000nn for the system
// colour with role nn, and the two specials below.
using ColourValue = std::int32_t;
inline constexpr ColourValue clNone = 0x1FFFFFFF;
inline constexpr ColourValue clDefault = 0x20000000;

// Converts a colour text: first one of the 52 identifiers ("clRed",
// "clBtnFace", "clNone", ...; letters A-Z match without regard to case, every
// other character exactly, nothing trimmed), else a 32-bit integer: blanks
// before it, an optional sign, then decimal digits or a hexadecimal prefix
// ($, x, X, 0x, 0X) and hex digits, nothing after. Decimal must lie in the
// 32-bit range; hexadecimal may go to FFFFFFFF and is taken as that bit
// pattern. Throws EConvertError.
ColourValue colourFromText(const std::string& text);

// The identifier for a value, or empty when it has none.
std::string colourIdentifier(ColourValue value);

} // namespace board
