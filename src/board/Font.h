#pragma once

#include <string>
#include <string_view>

namespace board {

// A font as the board asks for it; which face on the machine answers it is
// the platform's business.
struct FontSpec {
    std::string family;
    int pixelHeight = 0;
    bool bold = false;
    bool strikeOut = false;
    bool operator==(const FontSpec&) const = default;
};

// How big text comes out in a font, in pixels.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // A line's height: ascent and descent.
    virtual int height(const FontSpec& font) const = 0;
    // How far a line of UTF-8 text advances the pen.
    virtual int advance(const FontSpec& font, std::string_view utf8) const = 0;
};

} // namespace board
