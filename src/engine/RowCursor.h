#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The rows a table presents, in order, with the current row and the window
// of rows a grid shows at once. Rows are record numbers of the stored table;
// positions are 0-based places in `rows`.
class RowCursor {
public:
    const std::vector<std::uint32_t>& rows() const { return m_rows; }
    std::vector<std::uint32_t>& mutableRows() { return m_rows; }
    int count() const { return static_cast<int>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }

    int current() const { return m_current; } // -1 when empty
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }

    void first();
    void last();
    // Moves by n rows, stopping at either end; returns how far it moved.
    int moveBy(int n);
    // Makes position p current (clamped), scrolling the window only as far as needed.
    void moveTo(int p);
    // After the rows were replaced: makes p current (or the table empty) and
    // lays the window so the current row keeps its place `keepPlace` when
    // there are enough rows before it, the rows after it follow, and when the
    // end comes first further rows before it fill the window.
    void reposition(int p, int keepPlace);

    int windowSize() const { return m_windowSize; }
    void setWindowSize(int n);
    int windowTop() const { return m_top; }
    int windowCount() const;           // rows in the window: up to windowSize
    int placeInWindow() const { return m_current < 0 ? 0 : m_current - m_top; }

private:
    void clampWindow();

    std::vector<std::uint32_t> m_rows;
    int m_current = -1;
    int m_top = 0;
    int m_windowSize = 1;
    bool m_bof = true;
    bool m_eof = true;
};

} // namespace engine
