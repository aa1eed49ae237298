#pragma once

#include "Wakeup.h"

#include <functional>

namespace app {

// SIGTERM (the service stopped, the system shutting down) and SIGINT (Ctrl+C
// at a terminal) end the board as its own close does, on the window's
// thread, instead of killing it where it stands: the handler only writes the
// signal's number to a pipe the event loop watches. While one lives, the two
// signals are taken; its end gives them back to the system.
class EndSignals final {
public:
    // `ended` is told the signal's name ("SIGTERM") on the window's thread.
    explicit EndSignals(std::function<void(const char* name)> ended);
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    widgets::Wakeup m_wakeup;
    bool m_taken = false;
};

} // namespace app
