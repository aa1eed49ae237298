#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace engine {

// A call to the file system that is waiting for its answer (see
// paradox::PendingIo): the file's name without its folder, and how long.
struct WaitingRead {
    std::string path;
    std::string file;   // its name without its folder; empty for a call on a folder
    std::string folder; // the folder it lies in, or that it is
    std::chrono::steady_clock::duration waited;
};

// The one that has waited longest, on any thread, if any is waiting.
std::optional<WaitingRead> longestWaitingRead();

} // namespace engine
