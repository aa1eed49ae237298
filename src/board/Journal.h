#pragma once

#include <functional>
#include <memory>
#include <string>

namespace board {

class Clock;

// The board's day as whoever looks after the wall reads it later: one line
// per event (the start, a failure's box opening and closing by itself, a
// restructure followed, the nightly close, the exit), each with its local
// time. A user service's standard error is kept by the system's journal.
class Journal {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Lines with the system's local time, to standard error.
    Journal();
    // Lines with `clock`'s time, to `sink` (without their line break).
    Journal(const Clock& clock, Sink sink);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // "YYYY-MM-DD HH:MM:SS.mmm jobboard: <event>", the event on one line
    // (its own line breaks become " / ").
    void write(const std::string& event) const;

private:
    std::unique_ptr<Clock> m_ownClock;
    const Clock* m_clock;
    Sink m_sink;
};

} // namespace board
