#include "SystemColours.h"

namespace widgets {

namespace {

constexpr QRgb kRoles[31] = {
    0xFFC8C8C8, // 0 scroll bar
    0xFF000000, // 1 background (desktop)
    0xFF99B4D1, // 2 active caption
    0xFFBFCDDB, // 3 inactive caption
    0xFFF0F0F0, // 4 menu
    0xFFFFFFFF, // 5 window
    0xFF646464, // 6 window frame
    0xFF000000, // 7 menu text
    0xFF000000, // 8 window text
    0xFF000000, // 9 caption text
    0xFFB4B4B4, // 10 active border
    0xFFF4F7FC, // 11 inactive border
    0xFFABABAB, // 12 application workspace
    0xFF0078D7, // 13 highlight
    0xFFFFFFFF, // 14 highlight text
    0xFFF0F0F0, // 15 button face
    0xFFA0A0A0, // 16 button shadow
    0xFF6D6D6D, // 17 grey text
    0xFF000000, // 18 button text
    0xFF000000, // 19 inactive caption text
    0xFFFFFFFF, // 20 button highlight
    0xFF696969, // 21 3D dark shadow
    0xFFE3E3E3, // 22 3D light
    0xFF000000, // 23 info text
    0xFFFFFFE1, // 24 info background
    0xFF000000, // 25 (no role)
    0xFF0066CC, // 26 hot light
    0xFFB9D1EA, // 27 gradient active caption
    0xFFD7E4F2, // 28 gradient inactive caption
    0xFF0078D7, // 29 menu highlight
    0xFFF0F0F0, // 30 menu bar
};

} // namespace

QColor systemColour(int role)
{
    if (role < 0 || role > 30 || role == 25)
        return QColor::fromRgb(kRoles[WindowTextRole]);
    return QColor::fromRgb(kRoles[role]);
}

QColor colourOf(std::int32_t value)
{
    if (value < 0)
        return systemColour(value & 0xFF);
    if (value == 0x1FFFFFFF || value == 0x20000000)
        return systemColour(WindowTextRole);
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

} // namespace widgets
