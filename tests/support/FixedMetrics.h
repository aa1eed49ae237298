#pragma once

#include "Font.h"

#include <string_view>

namespace testsupport {

// Font metrics worked out from the FontSpec alone, so a test knows every size
// in advance: a line is the pixel height plus a fifth of it, and every
// character (not byte) advances half the pixel height.
class FixedMetrics final : public board::FontMetrics {
public:
    int height(const board::FontSpec& font) const override { return font.pixelHeight + font.pixelHeight / 5; }
    int advance(const board::FontSpec& font, std::string_view utf8) const override
    {
        int characters = 0;
        for (const char c : utf8)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
                ++characters;
        return characters * charWidth(font);
    }
    static int charWidth(const board::FontSpec& font) { return font.pixelHeight / 2; }
};

} // namespace testsupport
