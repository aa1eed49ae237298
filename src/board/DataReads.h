#pragma once

#include <chrono>
#include <exception>
#include <functional>

namespace board {

// Where the board's reads of its data run, one at a time. The board's own
// steps (on top, restore, repaint, close) stay on its window's thread; a
// read runs through here and its end is told back on that thread.
class DataReads {
public:
    using Work = std::function<void()>;
    // Told on the board's thread once `work` has ended: what it threw, or null.
    using Done = std::function<void(std::exception_ptr failure)>;

    virtual ~DataReads() = default;
    // Runs `work`, then `done`. Not to be called while busy().
    virtual void run(Work work, Done done) = 0;
    // A run whose `done` has not been told yet.
    virtual bool busy() const = 0;
    // How long the run at hand has been going; zero when none is.
    virtual std::chrono::steady_clock::duration busyFor() const = 0;
    // Whether the data may be read from the board's thread while a run is
    // out: only when runs end before run() returns.
    virtual bool onBoardThread() const = 0;
};

// Runs the work at once on the caller's thread, and tells `done` before
// returning: the board's reads as one thread runs them.
class InlineReads final : public DataReads {
public:
    void run(Work work, Done done) override;
    bool busy() const override { return false; }
    std::chrono::steady_clock::duration busyFor() const override { return {}; }
    bool onBoardThread() const override { return true; }
};

} // namespace board
