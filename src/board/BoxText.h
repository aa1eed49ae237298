#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace board {

class FontMetrics;
struct FontSpec;

// A box's text as it is shown: its own line breaks kept ("\n", "\r\n" or
// "\r"), and every line wider than `maxWidth` pixels in `font` broken at its
// spaces, as many words on each piece as fit. The spaces at a break go; a
// word wider than `maxWidth` by itself keeps a line of its own, whole.
std::vector<std::string> boxLines(std::string_view text, int maxWidth, const FontMetrics& metrics,
                                  const FontSpec& font);

// How wide a box's line may be on a screen `screenWidth` pixels wide before
// it is wrapped: half the screen.
constexpr int boxWrapWidth(int screenWidth)
{
    return screenWidth / 2;
}

} // namespace board
