// One index file of a small keyed table, replaced by the fuzzer's bytes. The
// first byte picks which of the table's .Xnn/.XGn files; the rest is its image.
#include "FuzzTables.h"
#include "IndexCatalog.h"
#include "MemoryOpener.h"
#include "ParadoxError.h"

namespace {

struct Indexed {
    testsupport::MemoryOpener folder;
    paradox::TableHeader header;
    std::vector<std::string> indexFiles;
};

const Indexed& indexed()
{
    static const Indexed made = [] {
        Indexed t;
        for (const auto& [ext, bytes] : paradox::writer::buildTable(fuzzing::indexedSpec(), fuzzing::indexedRows())) {
            t.folder.files["/db/T" + ext] = bytes;
            if (ext.starts_with(".X"))
                t.indexFiles.push_back("/db/T" + ext);
        }
        const auto& db = t.folder.files.at("/db/T.DB");
        t.header = paradox::parseHeader(db, db.size(), "/db/T.DB");
        return t;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const Indexed& t = indexed();
    testsupport::MemoryOpener folder = t.folder;
    const std::string& path = t.indexFiles[data[0] % t.indexFiles.size()];
    auto& bytes = folder.files[path];
    bytes.assign(data + 1, data + size);
    try {
        (void)paradox::parseHeader(bytes, bytes.size(), path);
    } catch (const paradox::ParadoxError&) {
    }
    // A bad index file is reported on its entry, never thrown: the table
    // stays readable whatever its indexes hold.
    for (const auto& index : paradox::discoverIndexes("/db/T.DB", t.header, folder))
        (void)paradox::indexFlagsText(index);
    return 0;
}
