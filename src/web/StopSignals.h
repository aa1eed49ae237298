#pragma once

#include <functional>
#include <thread>

namespace web {

// SIGTERM and SIGINT end the server as its stop does: they are blocked in
// every thread (construct this before any other thread starts) and taken
// by a thread of their own, which calls `stop` with the signal's name.
class StopSignals {
public:
    explicit StopSignals(std::function<void(const char* name)> stop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    std::thread m_thread;
};

} // namespace web
