/*
 * Runs a thread that polls for the longest-waiting file call and hands its path to a callback once
 * the limit is reached. Destruction sets a flag under the mutex, wakes the thread and joins it.
 * The two factories build callbacks that report the path and then end the process.
 */
#include "ReadWatchdog.h"

#include "PendingIo.h"

#include <cstdio>
#include <cstdlib>

namespace jobdb {

// The thread starts using the other members at once, so m_thread has to stay the last one declared
// in the class.
ReadWatchdog::ReadWatchdog(std::chrono::milliseconds limit, GiveUp giveUp)
    : m_limit(limit)
    , m_giveUp(std::move(giveUp))
    , m_thread([this] { watch(); })
{
}

ReadWatchdog::~ReadWatchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ReadWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    // The predicate catches a stop set before the wait began; false means a tenth of a second
    // passed without one.
    while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop; })) {
        const auto waiting = paradox::longestWaitingIo();
        if (waiting && waiting->waited >= m_limit) {
            m_giveUp(waiting->path);
            return;
        }
    }
}

ReadWatchdog::GiveUp ReadWatchdog::exitNaming(std::chrono::milliseconds limit)
{
    return exitSaying(limit, [](const std::string& message) {
        std::fputs(message.c_str(), stderr);
        std::fflush(stderr);
    });
}

ReadWatchdog::GiveUp ReadWatchdog::exitSaying(std::chrono::milliseconds limit,
                                              std::function<void(const std::string& message)> say)
{
    return [limit, say = std::move(say)](const std::string& path) {
        say("jobdb: " + path + ": no answer from the file system within " + std::to_string(limit.count() / 1000)
            + " s; giving up\n");
        // The waiting thread holds the process; nothing may wait for it.
        std::_Exit(1);
    };
}

} // namespace jobdb
