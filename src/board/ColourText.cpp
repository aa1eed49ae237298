/*
 * Converts between colour texts and 32-bit colour values through one constant table. Reading a
 * text tries the table's names first, then a strict integer parser, and throws when both fail; the
 * way back searches the same table by value. Values are kept unsigned in the table and cast to the
 * signed ColourValue on the way out, so the system colours come out negative.
 */
#include "ColourText.h"

#include "AsciiCase.h"

#include <array>
#include <string_view>

namespace board {

namespace {

struct Identifier {
    std::string_view name;
    std::uint32_t value;
};

// sys(15) is 0xFF00000F, which is negative once cast to ColourValue.
constexpr std::uint32_t sys(std::uint32_t index) { return 0xFF000000u + index; }

// Plain colours have red in the lowest byte, so clRed is 0x0000FF. The array size must match the
// number of entries: a spare slot would hold an empty name, which an empty text would match. Each
// value appears once, so a search by value has at most one answer.
constexpr std::array<Identifier, 52> kIdentifiers = {{
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clScrollBar", sys(0)}, {"clBackground", sys(1)}, {"clActiveCaption", sys(2)},
    {"clInactiveCaption", sys(3)}, {"clMenu", sys(4)}, {"clWindow", sys(5)}, {"clWindowFrame", sys(6)},
    {"clMenuText", sys(7)}, {"clWindowText", sys(8)}, {"clCaptionText", sys(9)},
    {"clActiveBorder", sys(10)}, {"clInactiveBorder", sys(11)}, {"clAppWorkSpace", sys(12)},
    {"clHighlight", sys(13)}, {"clHighlightText", sys(14)}, {"clBtnFace", sys(15)},
    {"clBtnShadow", sys(16)}, {"clGrayText", sys(17)}, {"clBtnText", sys(18)},
    {"clInactiveCaptionText", sys(19)}, {"clBtnHighlight", sys(20)}, {"cl3DDkShadow", sys(21)},
    {"cl3DLight", sys(22)}, {"clInfoText", sys(23)}, {"clInfoBk", sys(24)}, {"clHotLight", sys(26)},
    {"clGradientActiveCaption", sys(27)}, {"clGradientInactiveCaption", sys(28)},
    {"clMenuHighlight", sys(29)}, {"clMenuBar", sys(30)},
    {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
}};

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Sets `out` only when it returns true.
bool parseInteger(std::string_view s, std::int32_t& out)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    // A leading 0 without an x is an ordinary decimal digit: "010" is ten.
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == s.size())
        return false; // a sign or prefix with no digits, or nothing at all
    std::uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const int d = hex ? hexValue(s[i]) : ((s[i] >= '0' && s[i] <= '9') ? s[i] - '0' : -1);
        if (d < 0)
            return false;
        value = value * (hex ? 16u : 10u) + static_cast<unsigned>(d);
        // Checked after each digit, so `value` is at most 0xFFFFFFFF before the next
        // multiplication and cannot overflow 64 bits, however long the text.
        if (value > 0xFFFFFFFFull)
            return false;
    }
    if (hex) {
        const auto pattern = static_cast<std::uint32_t>(value);
        const auto v = static_cast<std::int32_t>(pattern);
        // Negated as unsigned, which wraps instead of overflowing: "$FFFFFFFF" gives -1, and
        // "-$FFFFFFFF" gives 1.
        out = negative ? static_cast<std::int32_t>(0u - pattern) : v;
        return true;
    }
    if (negative) {
        // The negative range reaches one further than the positive: "-2147483648" passes,
        // "2147483648" does not. The negation below is done in 64 bits because that magnitude does
        // not fit in 32.
        if (value > 2147483648ull)
            return false;
        out = static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
        return true;
    }
    if (value > 2147483647ull)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

} // namespace

EConvertError::EConvertError(const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid integer value")
{
}

ColourValue colourFromText(const std::string& text)
{
    for (const auto& id : kIdentifiers)
        if (text::equalsIgnoringAsciiCase(id.name, text))
            return static_cast<ColourValue>(id.value);
    std::int32_t value = 0;
    if (parseInteger(text, value))
        return value;
    throw EConvertError(text);
}

std::string colourIdentifier(ColourValue value)
{
    for (const auto& id : kIdentifiers)
        if (static_cast<ColourValue>(id.value) == value)
            return std::string(id.name);
    return {};
}

} // namespace board
