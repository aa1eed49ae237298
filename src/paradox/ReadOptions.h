#pragma once

#include "ByteSource.h"

#include <chrono>
#include <functional>

namespace paradox {

struct ReadOptions {
    // Where files come from; the real file system unless a test says otherwise.
    const SourceOpener* opener = nullptr;
    // How often a table caught mid-write is read again before giving up, and
    // how long to wait between reads.
    int attempts = 4;
    std::chrono::milliseconds pause{40};
    // Called instead of sleeping; tests and the fuzzer make it a no-op.
    std::function<void(std::chrono::milliseconds)> sleep;
};

} // namespace paradox
