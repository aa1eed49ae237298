#include "LampImages.h"

#include "Colour.h"

#include <cmath>

namespace board {

namespace {

// A lamp 15 pixels across on rows 0 to 14: a dark rim, the body in the
// lamp's colour, and a pale highlight up and to the left, as a lit LED looks.
Bitmap drawLamp(Rgb body, Rgb rim, Rgb shine)
{
    Bitmap img{LampImages::kSize, LampImages::kSize,
               std::vector<std::uint32_t>(static_cast<std::size_t>(LampImages::kSize * LampImages::kSize), 0)};
    const double cx = 7.0, cy = 7.0, radius = 7.5;
    for (int y = 0; y < LampImages::kSize - 1; ++y) {
        for (int x = 0; x < LampImages::kSize; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > radius)
                continue; // outside the lamp: masked
            Rgb c = body;
            if (d > radius - 1.25)
                c = rim;
            else {
                const double sx = x - (cx - 2.5), sy = y - (cy - 2.5);
                const double s = std::sqrt(sx * sx + sy * sy);
                if (s < 2.2)
                    c = shine;
            }
            img.argb[static_cast<std::size_t>(y * LampImages::kSize + x)] = c.argb();
        }
    }
    return img;
}

} // namespace

LampImages::LampImages()
    : m_red(drawLamp({220, 20, 20}, {110, 0, 0}, {255, 170, 170}))
    , m_green(drawLamp({20, 200, 40}, {0, 90, 10}, {180, 255, 180}))
{
}

} // namespace board
