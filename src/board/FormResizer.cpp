/*
 * Keeps one recorded layout and computes every later one from it, so rounding errors do not build
 * up over repeated resizes.
 */
#include "FormResizer.h"

#include <cmath>

namespace board {

void FormResizer::record(Size form, std::vector<Rect> controls)
{
    if (m_recorded)
        return;
    m_recorded = true;
    m_size = form;
    m_bounds = std::move(controls);
}

int FormResizer::scaled(int value, double ratio)
{
    // nearbyint rounds in the current mode, which is to nearest, ties to even.
    return static_cast<int>(std::nearbyint(value * ratio));
}

std::optional<std::vector<Rect>> FormResizer::rescale(Size now) const
{
    if (!m_recorded)
        return std::nullopt;
    if (now == m_size)
        return m_bounds;
    const double wx = static_cast<double>(now.width) / m_size.width;
    const double hy = static_cast<double>(now.height) / m_size.height;
    std::vector<Rect> out;
    out.reserve(m_bounds.size());
    // Each value is rounded by itself: at a ratio of 1.5 a left of 3 gives 4.5 and so 4, a width
    // of 5 gives 7.5 and so 8.
    for (const Rect& r : m_bounds)
        out.push_back({scaled(r.left, wx), scaled(r.top, hy), scaled(r.width, wx), scaled(r.height, hy)});
    return out;
}

} // namespace board
