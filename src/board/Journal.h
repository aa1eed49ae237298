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
    // How much an event matters to whoever looks after the wall: most are
    // routine; a failure, a recovery from one, a restart and the nightly
    // close are worth a place in the system's own event log as well.
    enum class Weight { Routine, Notice, Warning, Failure };
    using Sink = std::function<void(const std::string& line)>;
    // Given every event heavier than routine, as it was written (without the
    // time, which such a log keeps itself).
    using Notices = std::function<void(Weight weight, const std::string& event)>;

    // Lines with the system's local time, to standard error.
    Journal();
    // Lines with the system's local time, to `sink`; weighty events also to
    // `notices` (when given).
    Journal(Sink sink, Notices notices);
    // Lines with `clock`'s time, to `sink` (without their line break).
    Journal(const Clock& clock, Sink sink, Notices notices = {});
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // "YYYY-MM-DD HH:MM:SS.mmm jobboard: <event>", the event on one line
    // (its own line breaks become " / ").
    void write(const std::string& event, Weight weight = Weight::Routine) const;

    // The line the default journal writes to standard error: one write per
    // line, so that lines of two threads never interleave.
    static void toStandardError(const std::string& line);

private:
    std::unique_ptr<Clock> m_ownClock;
    const Clock* m_clock;
    Sink m_sink;
    Notices m_notices;
};

} // namespace board
