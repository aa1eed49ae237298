#pragma once

#include <cstdint>
#include <string>

namespace board {

// A colour on the screen.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
    // As 0xFFRRGGBB, an opaque pixel.
    std::uint32_t argb() const { return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b; }
};

// "#rrggbb" (with `upperCase`, "#RRGGBB"), as the board's transcripts, jobdb
// and the web view write a colour.
std::string hexText(Rgb colour, bool upperCase = false);

// The colours behind the system colour roles: those of a standard Windows 10
// desktop, so the board looks the same wherever it runs, unless the platform
// gives its own (Windows asks the system).
Rgb systemColour(int role);

// A platform's own colour for a role from 0 to 30.
using SystemColourSource = Rgb (*)(int role);
// Installs `source` for every later systemColour(); null goes back to the
// table.
void setSystemColourSource(SystemColourSource source);

// Roles used by name in the grid.
enum SystemRole : int {
    WindowRole = 5,
    WindowTextRole = 8,
    HighlightRole = 13,
    HighlightTextRole = 14,
    BtnFaceRole = 15,
    BtnShadowRole = 16,
    BtnHighlightRole = 20,
    DarkShadowRole = 21,
    LightRole = 22,
};

// What a colour value paints as:
//   0x00BBGGRR              that colour;
//   negative                the system colour whose role is the lowest byte
//                           (an unknown role paints as window text);
//   clNone, clDefault       window text, so an unconfigured band stays readable;
//   other values up to 0x7FFFFFFF  the colour in their lowest three bytes.
Rgb colourOf(std::int32_t value);

inline constexpr std::int32_t clSilverValue = 0x00C0C0C0;
inline constexpr std::int32_t clBlueValue = 0x00FF0000;

} // namespace board
