#pragma once

#include <QColor>

#include <cstdint>

namespace widgets {

// The colours behind the system colour roles on this desktop: those of a
// standard Windows 10 desktop, so the board looks the same wherever it runs.
QColor systemColour(int role);

// Roles used by name in the grid.
enum SystemRole : int {
    WindowRole = 5,
    WindowTextRole = 8,
    HighlightRole = 13,
    HighlightTextRole = 14,
    BtnFaceRole = 15,
    BtnShadowRole = 16,
    BtnHighlightRole = 20,
};

// What a colour value paints as:
//   0x00BBGGRR              that colour;
//   negative                the system colour whose role is the lowest byte
//                           (an unknown role paints as window text);
//   clNone, clDefault       window text, so an unconfigured band stays readable;
//   other values up to 0x7FFFFFFF  the colour in their lowest three bytes.
QColor colourOf(std::int32_t value);

inline constexpr std::int32_t clSilverValue = 0x00C0C0C0;
inline constexpr std::int32_t clBlueValue = 0x00FF0000;

} // namespace widgets
