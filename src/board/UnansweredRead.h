#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace board {

// A read of the jobs that does not answer, in the words the board's box and
// the web view's failure line both use.
struct UnansweredRead {
    std::string folder;  // the data folder named
    std::string message; // "The data folder F does not answer: ..."
};

// Once one call to the file system has waited `limit` or longer: that call
// in words, naming `folder` (or, while it is not known yet, the folder the
// waiting call is in) and the file waited for when it is not the folder
// itself. Nothing while no call has waited that long.
std::optional<UnansweredRead> unansweredRead(const std::string& folder, std::chrono::seconds limit);

} // namespace board
