#pragma once

#include <functional>
#include <thread>

namespace web {

// What ends the server from outside, taken by a thread of its own, which
// calls `stop` with a name for the journal. On Linux SIGTERM and SIGINT:
// they are blocked in every thread (construct this before any other thread
// starts). On Windows a console's Ctrl+C, Ctrl+Break and close, and the
// close that Task Manager, taskkill and the end of a session send to a
// program's windows (it keeps a hidden one); Windows ends the process once
// the console's handler returns, so the handler waits for this object's end
// (a few seconds at most), by which the program has ended cleanly.
class StopSignals {
public:
    explicit StopSignals(std::function<void(const char* name)> stop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    std::thread m_thread;
    void* m_window = nullptr; // Windows: the hidden window told of a close
};

} // namespace web
