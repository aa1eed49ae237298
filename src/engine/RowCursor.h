#pragma once

#include "RowPlace.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// The rows a table presents, in order, with the current row and the window
// of rows a grid shows at once (RowPlace). Rows are record numbers of the
// stored table; positions are 0-based places in `rows`.
class RowCursor {
public:
    const std::vector<std::uint32_t>& rows() const { return m_rows; }
    // The rows to change in place; the caller places the current row after.
    std::vector<std::uint32_t>& mutableRows() { return m_rows; }
    int count() const { return static_cast<int>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }

    int current() const { return m_place.current(); }
    bool bof() const { return m_place.bof(); }
    bool eof() const { return m_place.eof(); }

    void first() { counted().first(); }
    void last() { counted().last(); }
    int moveBy(int n) { return counted().moveBy(n); }
    void moveTo(int p) { counted().moveTo(p); }
    void reposition(int p, int keepPlace) { counted().reposition(p, keepPlace); }
    void place(int p, int top) { counted().place(p, top); }

    int windowSize() const { return m_place.windowSize(); }
    void setWindowSize(int n) { counted().setWindowSize(n); }
    int windowTop() const { return m_place.windowTop(); }
    int windowCount() const { return std::min(m_place.windowSize(), std::max(0, count() - windowTop())); }
    int placeInWindow() const { return m_place.placeInWindow(); }
    const RowPlace& place() const { return m_place; }

private:
    // The place, told how many rows there are now.
    RowPlace& counted()
    {
        m_place.setCount(count());
        return m_place;
    }

    std::vector<std::uint32_t> m_rows;
    RowPlace m_place;
};

} // namespace engine
