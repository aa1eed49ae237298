#include "TableFamily.h"

#include "AsciiCase.h"
#include "Digest.h"
#include "NativePath.h"
#include "ParadoxError.h"
#include "TableHeader.h"

#include <algorithm>

namespace paradox {

namespace {

// The memo file's header block begins with its type, a unit count and the
// modification counter every blob write moves.
constexpr std::size_t kMemoHeadBytes = 16;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// ".DB", ".PX", ".Xnn", ".Ynn", ".XGn", ".YGn" (upper case): files laid out
// with a table's header.
bool hasTableHeader(const std::string& ext)
{
    if (ext == ".DB" || ext == ".PX")
        return true;
    if (ext.size() != 4 || (ext[1] != 'X' && ext[1] != 'Y'))
        return false;
    if (ext[2] == 'G')
        return ext[3] >= '0' && ext[3] <= '9';
    return isHex(ext[2]) && isHex(ext[3]);
}

} // namespace

FamilyLook lookAtFamily(const std::string& tablePath, const SourceOpener& opener)
{
    const std::string folder = folderOf(tablePath);
    const std::string stem = text::asciiUpperCopy(stemOf(tablePath));
    FamilyLook look;
    std::vector<std::uint8_t> bytes;
    for (const auto& name : opener.list(folder)) {
        if (text::asciiUpperCopy(stemOf(name)) != stem)
            continue;
        const std::string ext = text::asciiUpperCopy(extensionOf(name));
        const bool table = hasTableHeader(ext);
        if (!table && ext != ".MB")
            continue;
        const std::string path = joinPath(folder, name);
        const auto source = opener.open(path);
        FamilyFile file{text::asciiUpperCopy(name), source->size(), 0};
        if (table) {
            // A header cut short is a file being written: it differs from
            // any header a read accepted, which is all a look must tell.
            readHeaderBytes(*source, bytes, path);
        } else {
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kMemoHeadBytes, file.size)));
            bytes.resize(source->readAt(0, bytes));
        }
        look.bytesRead += bytes.size();
        Digest digest;
        digest.add(bytes.size());
        digest.add(bytes);
        file.headDigest = digest.value();
        look.files.push_back(std::move(file));
    }
    std::sort(look.files.begin(), look.files.end(),
              [](const FamilyFile& a, const FamilyFile& b) { return a.name < b.name; });
    return look;
}

} // namespace paradox
