#pragma once

#include "Journal.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

namespace board {

// When a watcher starts the board again after it ended: the rule of the
// Linux user service, for a system whose own starter has none.
//
// An end with status 0 (the nightly close, a double-click) or 1 (a start-up
// failure a person answered; also a process ended from outside, as taskkill
// and Task Manager end one) is the board's own and ends the watch. Any other
// status is a crash: the board is started again `pause` after it, unless
// that start would be more than `maxStarts` within `window`: a board that
// cannot start does not spin.
class RestartRule {
public:
    using Time = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::seconds pause{10};
    static constexpr std::chrono::seconds window{600};
    static constexpr int maxStarts = 5;

    struct Decision {
        bool startAgain = false;
        // The end and what follows from it, as the journal says it.
        std::string journalLine;
        // How much it matters: a crash followed by a start is a warning, one
        // that is not started again a failure.
        Journal::Weight weight = Journal::Weight::Routine;
    };

    // The board was started at `at`.
    void started(Time at);
    // The board ended at `at` with `status`.
    Decision ended(std::uint32_t status, Time at);

private:
    std::deque<Time> m_starts;
};

// An exit status as Windows people read it: small ones in decimal, the
// system's crash codes (0xC0000005) in hexadecimal.
std::string exitStatusText(std::uint32_t status);

} // namespace board
