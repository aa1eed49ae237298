#pragma once

namespace board {

// What the grid asks of the side that reads its data. The grid paints only
// the pictures it is given; when the user moves it (keys, a click, the
// wheel) or its window of rows changes size, it says so here, and when its
// picture does not hold the rows it would now show, it asks for them. It
// paints its last rows until they come (DBGrid::takePicture).
class GridFeed {
public:
    virtual ~GridFeed() = default;
    // The view moved, or the window changed size; `rowsWanted`: the picture
    // does not hold the rows of the grid's window now.
    virtual void viewChanged(bool rowsWanted) = 0;
};

} // namespace board
