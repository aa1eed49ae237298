/*
 * Keeps a current row and a window of rows inside a list, purely as arithmetic on positions. The
 * row count has to be set first, since the moves clamp to it. An empty list is dealt with before
 * any clamp, whose upper bound would be -1, and leaves both end flags set.
 */
#include "RowPlace.h"

#include <algorithm>

namespace engine {

void RowPlace::first()
{
    reposition(empty() ? -1 : 0, 0);
    m_bof = true;
}

void RowPlace::last()
{
    reposition(m_count - 1, m_windowSize - 1);
    m_eof = true;
}

int RowPlace::moveBy(int n)
{
    if (empty()) {
        m_bof = m_eof = true;
        return 0;
    }
    const int target = std::clamp(m_current + n, 0, m_count - 1);
    const int moved = target - m_current;
    // moveTo clears both flags, so they are set after it: from position 8 in 10 rows, n = 5 moves
    // 1 and sets m_eof.
    moveTo(target);
    // Asking to go past an end sets that end's flag, as reading past it would.
    m_bof = n < 0 && moved != n;
    m_eof = n > 0 && moved != n;
    return moved;
}

void RowPlace::moveTo(int p)
{
    if (empty()) {
        m_current = -1;
        m_top = 0;
        m_bof = m_eof = true;
        return;
    }
    m_current = std::clamp(p, 0, m_count - 1);
    if (m_current < m_top)
        m_top = m_current;
    else if (m_current >= m_top + m_windowSize)
        m_top = m_current - m_windowSize + 1;
    m_bof = m_eof = false;
}

void RowPlace::reposition(int p, int keepPlace)
{
    if (empty() || p < 0) {
        m_current = -1;
        m_top = 0;
        m_bof = m_eof = true;
        return;
    }
    m_current = std::clamp(p, 0, m_count - 1);
    keepPlace = std::clamp(keepPlace, 0, m_windowSize - 1);
    // With 100 rows, a window of 10, p = 98 and place 2, the top is 96 until clampWindow makes it
    // 90.
    m_top = std::max(0, m_current - keepPlace);
    clampWindow();
    m_bof = m_eof = false;
}

void RowPlace::place(int p, int top)
{
    if (empty()) {
        moveTo(p);
        return;
    }
    m_current = std::clamp(p, 0, m_count - 1);
    m_top = std::max(0, top);
    if (m_current >= m_top + m_windowSize)
        m_top = m_current - m_windowSize + 1;
    clampWindow();
    m_bof = m_eof = false;
}

void RowPlace::setWindowSize(int n)
{
    // At least 1, so that reposition's clamp to m_windowSize - 1 has a valid range.
    m_windowSize = std::max(1, n);
    if (m_current >= 0 && m_current >= m_top + m_windowSize)
        m_top = m_current - m_windowSize + 1;
    clampWindow();
}

int RowPlace::windowCount() const
{
    return std::max(0, std::min(m_windowSize, m_count - m_top));
}

// Both steps only ever lower m_top, so the second cannot push the window past the end again.
void RowPlace::clampWindow()
{
    if (m_top + m_windowSize > m_count)
        m_top = std::max(0, m_count - m_windowSize);
    if (m_current >= 0 && m_current < m_top)
        m_top = m_current;
}

} // namespace engine
