// One blob read from a memo file: the first 10 bytes are the pointer a
// record would hold, the rest is the .MB image.
#include "MemoFile.h"
#include "ParadoxError.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 10)
        return 0;
    const paradox::BlobPointer pointer = paradox::parseBlobPointer(std::span(data, 10), "T.MB");
    const paradox::MemorySource memo("T.MB", std::span(data + 10, size - 10));
    try {
        const std::vector<std::uint8_t> value = paradox::readBlob(memo, pointer);
        if (value.size() != pointer.length)
            __builtin_trap(); // a value of another length than the record claims
    } catch (const paradox::ParadoxError&) {
    }
    return 0;
}
