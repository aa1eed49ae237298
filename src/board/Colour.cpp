#include "Colour.h"

#include <cstdio>

namespace board {

std::string hexText(Rgb colour, bool upperCase)
{
    char text[8];
    if (upperCase)
        std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.r, colour.g, colour.b);
    else
        std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

namespace {

constexpr std::uint32_t kRoles[31] = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 background (desktop)
    0x99B4D1, // 2 active caption
    0xBFCDDB, // 3 inactive caption
    0xF0F0F0, // 4 menu
    0xFFFFFF, // 5 window
    0x646464, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0x000000, // 9 caption text
    0xB4B4B4, // 10 active border
    0xF4F7FC, // 11 inactive border
    0xABABAB, // 12 application workspace
    0x0078D7, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xF0F0F0, // 15 button face
    0xA0A0A0, // 16 button shadow
    0x6D6D6D, // 17 grey text
    0x000000, // 18 button text
    0x000000, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x696969, // 21 3D dark shadow
    0xE3E3E3, // 22 3D light
    0x000000, // 23 info text
    0xFFFFE1, // 24 info background
    0x000000, // 25 (no role)
    0x0066CC, // 26 hot light
    0xB9D1EA, // 27 gradient active caption
    0xD7E4F2, // 28 gradient inactive caption
    0x0078D7, // 29 menu highlight
    0xF0F0F0, // 30 menu bar
};

constexpr Rgb fromRrggbb(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

SystemColourSource g_source = nullptr;

} // namespace

void setSystemColourSource(SystemColourSource source)
{
    g_source = source;
}

Rgb systemColour(int role)
{
    if (role < 0 || role > 30 || role == 25)
        role = WindowTextRole;
    return g_source ? g_source(role) : fromRrggbb(kRoles[role]);
}

Rgb colourOf(std::int32_t value)
{
    if (value < 0)
        return systemColour(value & 0xFF);
    if (value == 0x1FFFFFFF || value == 0x20000000)
        return systemColour(WindowTextRole);
    // 0x00BBGGRR: red in the lowest byte.
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16)};
}

} // namespace board
