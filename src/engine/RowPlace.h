#pragma once

namespace engine {

// Where a reader stands in a list of `count` rows: the current row, and the
// window of rows a grid shows at once, as 0-based positions. Only positions:
// the table moves its cursor with it, and a grid its view of a picture.
class RowPlace {
public:
    int count() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // The list has `n` rows now; the caller places the current row next.
    void setCount(int n) { m_count = n < 0 ? 0 : n; }

    int current() const { return m_current; } // -1 when empty
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }

    void first();
    void last();
    // Moves by n rows, stopping at either end; returns how far it moved.
    int moveBy(int n);
    // Makes position p current (clamped), scrolling the window only as far as needed.
    void moveTo(int p);
    // Makes p current (or the list empty) and lays the window so the current
    // row keeps its place `keepPlace` when there are enough rows before it,
    // the rows after it follow, and when the end comes first further rows
    // before it fill the window.
    void reposition(int p, int keepPlace);
    // Makes p current with the window from `top`, each clamped as a grid
    // would have left them: the current row inside the window, the window
    // inside the list.
    void place(int p, int top);

    int windowSize() const { return m_windowSize; }
    void setWindowSize(int n);
    int windowTop() const { return m_top; }
    int windowCount() const; // rows in the window: up to windowSize
    int placeInWindow() const { return m_current < 0 ? 0 : m_current - m_top; }

    bool operator==(const RowPlace&) const = default;

private:
    void clampWindow();

    int m_count = 0;
    int m_current = -1;
    int m_top = 0;
    int m_windowSize = 1;
    bool m_bof = true;
    bool m_eof = true;
};

} // namespace engine
