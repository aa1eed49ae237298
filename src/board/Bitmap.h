#pragma once

#include <cstdint>
#include <vector>

namespace board {

// A small picture, row by row from the top, each pixel 0xAARRGGBB. A pixel
// is either opaque (alpha 255) or not drawn at all (alpha 0).
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    std::uint32_t pixel(int x, int y) const { return argb[static_cast<std::size_t>(y * width + x)]; }
};

} // namespace board
