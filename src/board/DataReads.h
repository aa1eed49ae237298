#pragma once

#include <exception>
#include <functional>

namespace board {

// Where the board's reads of its data run, one after another in the order
// they were handed over. The board's own steps (on top, restore, repaint,
// close, the boxes) stay on its window's thread; a read runs through here
// and its end is told back on that thread.
class DataReads {
public:
    using Work = std::function<void()>;
    // Told on the board's thread once `work` has ended: what it threw, or null.
    using Done = std::function<void(std::exception_ptr failure)>;

    virtual ~DataReads() = default;
    // Runs `work` after every run handed over before it, then `done`.
    virtual void run(Work work, Done done) = 0;
    // Runs handed over whose `done` has not been told yet. It is false again
    // by the time the last one's `done` is told.
    virtual bool busy() const = 0;
};

// Runs the work at once on the caller's thread, and tells `done` before
// returning: the board's reads as one thread runs them.
class InlineReads final : public DataReads {
public:
    void run(Work work, Done done) override;
    bool busy() const override { return false; }
};

} // namespace board
