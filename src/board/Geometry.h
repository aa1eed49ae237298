#pragma once

namespace board {

// Pixel geometry as the grid and the form were laid out: a rectangle's right
// edge is its last pixel (left + width - 1), as on the screen.

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width - 1; }
    int bottom() const { return top + height - 1; }
    Size size() const { return {width, height}; }
    // Each edge moved by its own amount: dl, dt to the left and top edges,
    // dr, db to the right and bottom ones.
    Rect adjusted(int dl, int dt, int dr, int db) const
    {
        return {left + dl, top + dt, width - dl + dr, height - dt + db};
    }
    bool contains(Point p) const { return p.x >= left && p.x <= right() && p.y >= top && p.y <= bottom(); }
    bool operator==(const Rect&) const = default;
};

// The part of `a` inside `b`: no width or height when they do not meet.
inline Rect intersected(const Rect& a, const Rect& b)
{
    const int left = a.left > b.left ? a.left : b.left, top = a.top > b.top ? a.top : b.top;
    const int right = a.right() < b.right() ? a.right() : b.right();
    const int bottom = a.bottom() < b.bottom() ? a.bottom() : b.bottom();
    return {left, top, right >= left ? right - left + 1 : 0, bottom >= top ? bottom - top + 1 : 0};
}

} // namespace board
