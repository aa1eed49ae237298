#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace jobdb {

// Gives up on a file-system call that has not answered within the limit (a
// table on a share that hangs): while it lives, a thread of its own looks
// every tenth of a second at the call waiting longest and, once that one has
// waited the limit, calls `giveUp` with its path. The waiting thread cannot
// be woken, so giving up means ending the process.
class ReadWatchdog {
public:
    using GiveUp = std::function<void(const std::string& path)>;
    ReadWatchdog(std::chrono::milliseconds limit, GiveUp giveUp);
    ~ReadWatchdog();
    ReadWatchdog(const ReadWatchdog&) = delete;
    ReadWatchdog& operator=(const ReadWatchdog&) = delete;

    // What jobdb does: the message on standard error, then exit status 1.
    static GiveUp exitNaming(std::chrono::milliseconds limit);
    // The same, the message (a line, its '\n' included) given to `say`
    // instead: jobdb writing its output to a file puts it there.
    static GiveUp exitSaying(std::chrono::milliseconds limit, std::function<void(const std::string& message)> say);

private:
    void watch();

    std::chrono::milliseconds m_limit;
    GiveUp m_giveUp;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace jobdb
