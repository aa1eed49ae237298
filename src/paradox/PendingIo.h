#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace paradox {

// Marks a call to the file system (an open, a read, a folder's listing) as
// waiting for its answer, from construction to destruction, on whichever
// thread makes it. A file on a network share can take any time to answer, or
// never; a watchdog on another thread asks which call has waited longest and
// gives up on it (jobdb) or says so (the board), where the waiting thread
// itself cannot.
class PendingIo {
public:
    // What the call is about: a file, or a folder (a listing, a look for it).
    enum Subject { File, Folder };
    explicit PendingIo(const std::string& path, Subject subject = File);
    ~PendingIo();
    PendingIo(const PendingIo&) = delete;
    PendingIo& operator=(const PendingIo&) = delete;

private:
    std::uint64_t m_id;
};

struct WaitingIo {
    std::string path;
    bool folder = false; // the path is a folder's
    std::chrono::steady_clock::duration waited;
};

// The call that has been waiting longest now, if any is.
std::optional<WaitingIo> longestWaitingIo();

} // namespace paradox
