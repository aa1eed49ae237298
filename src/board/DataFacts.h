#pragma once

#include <array>
#include <string>

namespace board {

// What the window's thread knows of the data, handed over by value with
// every read: where the jobs are read, how long a call may wait before the
// board says the folder does not answer, and how often each table (options,
// order) was opened again on a new layout.
struct DataFacts {
    bool open = false; // the data module exists
    std::string aliasName;
    std::string aliasFile;
    std::string folder;
    int readTimeoutSeconds = 10;
    std::array<int, 2> reopens{};
};

} // namespace board
