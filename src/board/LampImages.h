#pragma once

#include "Bitmap.h"

namespace board {

// The image list of the lamp controls: two 16 x 16 images with a mask,
// image 0 a round red lamp, image 1 a round green one. Pixels outside the
// round lamp (the corners and the bottom row) are transparent.
class LampImages {
public:
    LampImages();
    const Bitmap& image(int index) const { return index == 1 ? m_green : m_red; }
    static constexpr int kSize = 16;

private:
    Bitmap m_red;
    Bitmap m_green;
};

} // namespace board
