#pragma once

#include "Geometry.h"

#include <optional>
#include <vector>

namespace board {

// Records a form's layout once and rescales its controls in proportion to
// the form's size afterwards; fonts are never touched.
class FormResizer {
public:
    // The first call records the form's size and the bounds of its controls,
    // in the order given; later calls do nothing.
    void record(Size form, std::vector<Rect> controls);
    // The controls' bounds for the form at `now`, in the recorded order: the
    // recorded bounds at the recorded size; otherwise left and width scaled
    // by the width ratio, top and height by the height ratio, each rounded
    // to the nearest integer, a half to the even neighbour. Nothing before a
    // record.
    std::optional<std::vector<Rect>> rescale(Size now) const;
    bool recorded() const { return m_recorded; }

    // The rounding: value * ratio to the nearest, halves to even.
    static int scaled(int value, double ratio);

private:
    bool m_recorded = false;
    Size m_size;
    std::vector<Rect> m_bounds;
};

} // namespace board
