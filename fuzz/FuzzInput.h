#pragma once

// How the targets that read two files from one input cut it: a u32
// (little-endian) length, that many bytes of the first file, then the second.
// An input whose length does not fit is the first file whole, with no second.

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzzing {

struct TwoFiles {
    std::span<const std::uint8_t> first;
    std::span<const std::uint8_t> second;
    bool split = false;
};

inline TwoFiles splitInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return {{data, size}, {}, false};
    const std::uint64_t length = data[0] | data[1] << 8 | data[2] << 16 | std::uint64_t(data[3]) << 24;
    if (length > size - 4)
        return {{data, size}, {}, false};
    return {{data + 4, length}, {data + 4 + length, size - 4 - length}, true};
}

} // namespace fuzzing
