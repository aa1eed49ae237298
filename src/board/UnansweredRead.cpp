/*
 * Puts the longest waiting file system call into words once it has lasted long enough. A wait of
 * exactly the limit already counts.
 */
#include "UnansweredRead.h"

#include "WaitingRead.h"

namespace board {

std::optional<UnansweredRead> unansweredRead(const std::string& folder, std::chrono::seconds limit)
{
    const auto waiting = engine::longestWaitingRead();
    if (!waiting || waiting->waited < limit)
        return std::nullopt;
    UnansweredRead read;
    read.folder = folder.empty() ? waiting->folder : folder;
    // Names the limit, not the time waited, so the text stays the same while the wait grows.
    read.message = "The data folder " + read.folder + " does not answer: nothing has come back for more than "
        + std::to_string(limit.count()) + " s";
    // Compared with the folder chosen above, so a wait on the folder itself does not name it
    // twice.
    if (waiting->path != read.folder)
        read.message += " (waiting for " + waiting->file + ")";
    return read;
}

} // namespace board
