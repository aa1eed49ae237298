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

} // namespace board
