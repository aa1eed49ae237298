#pragma once

#include <QImage>

namespace widgets {

// The image list of the lamp controls: two 16 x 16 images with a mask,
// image 0 a round red lamp, image 1 a round green one. Pixels outside the
// round lamp (the corners and the bottom row) are transparent.
class LampImages {
public:
    LampImages();
    const QImage& image(int index) const { return index == 1 ? m_green : m_red; }
    static constexpr int kSize = 16;

private:
    QImage m_red;
    QImage m_green;
};

} // namespace widgets
