#pragma once

#include "Geometry.h"

#include <cstdint>
#include <string>

namespace board {

// What the grid asks of the window it is painted in.
class GridHost {
public:
    virtual ~GridHost() = default;
    // The grid's size on the screen now, its frame included.
    virtual Size gridSize() const = 0;
    // Paint the grid again once the events at hand are handled.
    virtual void invalidate() = 0;
    // Paint the grid again before returning.
    virtual void repaintNow() = 0;
    // Whether the window system has made the grid's window yet; the grid
    // lays itself out only from then on.
    virtual bool windowCreated() const = 0;
    // Whether the board is the active window: only then is the focus frame drawn.
    virtual bool windowActive() const = 0;
    // A date in the short date format of the user's locale. The grid's reads
    // call it on the thread that reads the data: it must be safe there.
    virtual std::string shortDate(std::int64_t year, unsigned month, unsigned day) const = 0;
};

} // namespace board
