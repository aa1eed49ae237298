#pragma once

#include "ByteSource.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A folder of files held in memory. Tests change the bytes between reads to
// play a writer, and can make reads fail or change files while they are read.
class MemoryOpener final : public paradox::SourceOpener {
public:
    std::map<std::string, std::vector<std::uint8_t>> files; // full path -> bytes
    // Called before every readAt with the path and offset; may change `files`
    // to simulate a writer busy during the read.
    std::function<void(const std::string& path, std::uint64_t offset)> onRead;
    // Called at the start of every open with the path; may change `files`,
    // to play a writer that acts between two reads of the same table.
    std::function<void(const std::string& path)> onOpen;
    // Paths whose open fails as unreadable.
    std::vector<std::string> unreadable;
    mutable int opens = 0;
    mutable int reads = 0;
    mutable int listings = 0;

    std::unique_ptr<paradox::ByteSource> open(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    std::vector<std::string> list(const std::string& folder) const override;
};

} // namespace testsupport
