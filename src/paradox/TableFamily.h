#pragma once

#include "ByteSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace paradox {

// One file of a table's family as a look found it.
struct FamilyFile {
    std::string name;             // upper-cased
    std::uint64_t size = 0;
    std::uint64_t headDigest = 0; // of the bytes a writer moves when it writes (see lookAtFamily)
    bool operator==(const FamilyFile&) const = default;
};

// What moves when a table is written, looked at without reading the table:
// the files named like the table (its .DB, .MB, .PX and the secondary
// indexes .Xnn/.Ynn/.XGn/.YGn), each with its size and a digest of its
// header. Two looks that differ mean the table was written in between; two
// that agree do not prove it was not (an edit in place may move no header
// byte), which is why a reader still reads the whole table now and then.
// File times are not part of it: through a network share they can stay old
// while a handle is open.
struct FamilyLook {
    std::vector<FamilyFile> files; // by name
    std::uint64_t bytesRead = 0;   // what the look cost
    bool operator==(const FamilyLook& other) const { return files == other.files; }
};

// One listing of the table's folder and, per file of the family, its size
// and its header: the whole header of the table-like files (the 0x78 fixed
// bytes and as many more as the header counts), the first bytes of the memo
// file's header block, where its modification counter lies. Throws
// ParadoxError when the folder or a file cannot be read.
FamilyLook lookAtFamily(const std::string& tablePath, const SourceOpener& opener);

} // namespace paradox
