// A table or index header parsed from the fuzzer's bytes, which are the whole
// file: the buffer ends where the input does, so a read past what the header
// holds is caught, not lost in spare room.
#include "ParadoxError.h"
#include "TableHeader.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    paradox::TableHeader h;
    try {
        h = paradox::parseHeader(std::span(data, size), size, "T.DB");
    } catch (const paradox::ParadoxError&) {
        return 0;
    }
    // What the reader builds on: the fields tile the record, a record fits a
    // block, and the header lies inside the file.
    std::uint32_t offset = 0;
    for (const auto& f : h.fields) {
        if (f.offset != offset || f.width == 0)
            __builtin_trap();
        offset += f.width;
    }
    const std::uint32_t recordBytes = h.isTree() ? offset + 6u : offset;
    if (h.fields.empty() || recordBytes != h.recordSize || h.recordSize + 6u > h.blockSize || h.headerSize > size)
        __builtin_trap();
    if (!h.fieldIds.empty() && h.fieldIds.size() != h.fields.size())
        __builtin_trap();
    return 0;
}
