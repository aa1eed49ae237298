/*
 * Turns the raw header bytes of a Paradox file into a TableHeader, throwing ParadoxError when they
 * cannot be one. parseHeader first settles whether the bytes look like such a header, then reads
 * the values at fixed positions, then walks the variable part with one running position. Field
 * names stay raw bytes until the sort-order name is known, because the code page that decodes them
 * depends on it. The field widths are summed last and must give the stored record size.
 */
#include "TableHeader.h"

#include "ByteOrder.h"
#include "CodePage.h"
#include "ParadoxError.h"

#include <algorithm>

namespace paradox {

namespace {

// Doubles as the smallest header size accepted and as the base from which the offsets stored at
// 0x66 and 0x68 count.
constexpr std::size_t kFixedPart = 0x58;

[[noreturn]] void fail(ErrorKind kind, const std::string& file, const std::string& what)
{
    throw ParadoxError(kind, file, what);
}

// Reads a NUL-terminated string that must end before `end`.
std::span<const std::uint8_t> cString(std::span<const std::uint8_t> b, std::size_t at, std::size_t end,
                                      const std::string& file, const char* what)
{
    // The caller keeps `end` within the span; a start at `end` is refused, as not even a NUL fits
    // there.
    if (at >= end)
        fail(ErrorKind::Corrupt, file, std::string("header ends before the ") + what);
    const auto* first = b.data() + at;
    const auto* last = b.data() + end;
    const auto* nul = std::find(first, last, std::uint8_t{0});
    if (nul == last)
        fail(ErrorKind::Corrupt, file, std::string("header ends inside the ") + what);
    // The result leaves out the NUL and points into the caller's bytes, so it lives no longer than
    // they do.
    return {first, static_cast<std::size_t>(nul - first)};
}

bool hasExtension(FileKind kind, std::uint8_t version)
{
    // Without the extension the field list starts right at kFixedPart, and no code page, field
    // numbers or sort-order name are read.
    if (version < 5)
        return false;
    switch (kind) {
    case FileKind::PrimaryIndex: case FileKind::SecondaryTree: case FileKind::CompositeTree:
        return false;
    default:
        return true;
    }
}

} // namespace

bool TableHeader::isTree() const
{
    return kind == FileKind::PrimaryIndex || kind == FileKind::SecondaryTree
        || kind == FileKind::CompositeTree;
}

bool TableHeader::isSecondaryData() const
{
    return kind == FileKind::SecondaryData || kind == FileKind::SecondaryDataMaint
        || kind == FileKind::CompositeData || kind == FileKind::CompositeDataMaint;
}

std::string TableHeader::versionLabel() const
{
    // Relies on the range 3 to 15 that parseHeader enforces: 5 to 9 give "4", 10 and 11 give "5",
    // 12 to 15 give "7".
    if (fileVersion == 3) return "3.0";
    if (fileVersion == 4) return "3.5";
    if (fileVersion <= 9) return "4";
    if (fileVersion <= 11) return "5";
    return "7";
}

TableHeader parseHeader(std::span<const std::uint8_t> b, std::uint64_t fileSize, const std::string& file)
{
    if (fileSize == 0)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (the file is empty)");
    // The first six bytes tell a Paradox file from anything else; only a
    // file that starts like one can be called truncated.
    const bool looksLikeParadox = b.size() >= 6 && b[0x04] <= 8 && b[0x05] >= 1 && b[0x05] <= 32
        && le16(b, 0x00) != 0 && le16(b, 0x02) >= kFixedPart;
    if (!looksLikeParadox)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (the header does not describe one)");
    if (b.size() < kFixedPart) {
        // A file shorter than the fixed part is truncated; if the file is long enough, the caller
        // passed too few of its bytes.
        if (fileSize < kFixedPart)
            fail(ErrorKind::Truncated, file, "truncated: the file ends inside the table header");
        fail(ErrorKind::Corrupt, file, "header cut short");
    }

    TableHeader h;
    h.recordSize = le16(b, 0x00);
    h.headerSize = le16(b, 0x02);
    const std::uint8_t fileType = b[0x04];
    const std::uint8_t blockKiB = b[0x05];
    h.fileVersion = b[0x39];

    // Checked before the version is used to choose the layout of the rest.
    if (h.fileVersion < 3 || h.fileVersion > 15)
        fail(ErrorKind::UnsupportedVersion, file,
             "unsupported Paradox version (version byte " + std::to_string(h.fileVersion) + ")");

    h.kind = static_cast<FileKind>(fileType);
    h.blockSize = static_cast<std::uint32_t>(blockKiB) * 1024u;
    h.numRecords = le32(b, 0x06);
    h.blocksInUse = le16(b, 0x0A);
    h.fileBlocks = le16(b, 0x0C);
    h.firstBlock = le16(b, 0x0E);
    h.lastBlock = le16(b, 0x10);
    h.firstIndexedField = b[0x15];
    h.indexRoot = le16(b, 0x1E);
    h.indexLevels = b[0x20];
    const std::uint16_t numFields = le16(b, 0x21);
    h.keyFieldCount = le16(b, 0x23);
    h.sortOrderId = b[0x29];
    h.changeCount = b[0x2D];
    h.restructureCount = b[0x2E];
    h.lastAutoInc = le32(b, 0x49);
    h.firstFreeBlock = le16(b, 0x4D);
    h.indexFlags = b[0x55];

    // Once this and the next check pass, headerSize lies within the span, so a position tested
    // against it is also safe to read from `b`.
    if (h.headerSize > fileSize)
        fail(ErrorKind::Truncated, file, "truncated: the file ends inside the table header");
    if (b.size() < h.headerSize)
        fail(ErrorKind::Corrupt, file, "header cut short");
    if (numFields == 0 || numFields > 255)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (it declares " + std::to_string(numFields) + " fields)");
    // The block size is at least 1024 here, since a size byte of 0 was refused above, so the
    // subtraction cannot wrap. A 2 KiB block allows records of up to 2042 bytes.
    if (h.recordSize > h.blockSize - 6)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (records larger than a block)");

    const bool extension = hasExtension(h.kind, h.fileVersion);
    const bool tree = h.isTree();
    // The extension also decides where the encryption key lies: at 0x5C with it, at 0x25 without.
    if (extension) {
        h.encryptionKey = le32(b, 0x5C);
        h.codePage = le16(b, 0x6A);
        h.hasCodePage = true;
    } else {
        h.encryptionKey = le32(b, 0x25);
    }

    const std::size_t end = h.headerSize;
    std::size_t pos = extension ? kFixedHeaderBytes : kFixedPart;
    if (pos + 2u * numFields > end)
        fail(ErrorKind::Corrupt, file, "header ends inside the field list");

    struct RawField {
        std::uint8_t code;
        std::uint8_t size;
    };
    // Type codes are only copied here; they are checked once the names can be decoded as well.
    std::vector<RawField> raw(numFields);
    for (std::size_t i = 0; i < numFields; ++i)
        raw[i] = {b[pos + 2 * i], b[pos + 2 * i + 1]};
    pos += 2u * numFields;
    pos += 4; // table-name pointer, meaningless on disk
    if (!tree)
        pos += 4u * numFields; // field-name pointers
    // For a version 4 table of 3 fields, the position goes from 88 to 94 past the field list, 98
    // and 110 past the pointers, and 189 past the table name, where the field names begin.
    pos += h.fileVersion >= 12 ? 261 : 79; // the name the table had when it was made
    if (pos > end)
        fail(ErrorKind::Corrupt, file, "header ends before the field names");

    // The names' code page is the table's; parse the sort-order name first
    // when it is there, since Roman-8 is told apart by it.
    std::vector<std::span<const std::uint8_t>> rawNames;
    // Tree files hold no field names, so their fields keep an empty name and rawNames stays empty.
    if (!tree) {
        for (std::size_t i = 0; i < numFields; ++i) {
            auto name = cString(b, pos, end, file, "field names");
            rawNames.push_back(name);
            pos += name.size() + 1;
        }
    }
    if (extension && h.fileVersion >= 5) {
        // The stored offset counts from kFixedPart: 200 means byte 288 of the header. The numbers
        // may leave a gap after the field names but must not overlap them.
        const std::size_t idAt = kFixedPart + le16(b, 0x66);
        if (idAt < pos || idAt + 2u * numFields > end)
            fail(ErrorKind::Corrupt, file, "header has its field numbers out of place");
        h.fieldIds.resize(numFields);
        for (std::size_t i = 0; i < numFields; ++i)
            h.fieldIds[i] = le16(b, idAt + 2 * i);
        std::size_t sortAt = idAt + 2u * numFields;
        auto sortName = cString(b, sortAt, end, file, "sort-order name");
        h.sortOrderName.assign(sortName.begin(), sortName.end());
        if (h.kind == FileKind::CompositeData || h.kind == FileKind::CompositeDataMaint) {
            // A zero offset, or one past the header, falls back to the bytes right after the
            // sort-order name's NUL.
            const std::size_t nameAt = kFixedPart + le16(b, 0x68);
            std::span<const std::uint8_t> indexName;
            if (le16(b, 0x68) != 0 && nameAt < end)
                indexName = cString(b, nameAt, end, file, "index name");
            else
                indexName = cString(b, sortAt + sortName.size() + 1, end, file, "index name");
            h.indexName.assign(indexName.begin(), indexName.end());
        }
    }

    const CodePage cp = CodePage::forTable(h.codePage, h.hasCodePage, h.sortOrderName);
    if (!h.indexName.empty()) {
        const std::string raw8 = h.indexName;
        h.indexName = cp.toUtf8({reinterpret_cast<const std::uint8_t*>(raw8.data()), raw8.size()}, file);
    }

    std::uint32_t offset = 0;
    h.fields.reserve(numFields);
    for (std::size_t i = 0; i < numFields; ++i) {
        const auto type = fieldTypeFromCode(raw[i].code);
        if (!type)
            fail(ErrorKind::Corrupt, file,
                 "field " + std::to_string(i + 1) + " has an unknown type code " + std::to_string(raw[i].code));
        // The width in the record comes from type and size byte together, so it is kept apart from
        // declaredSize; an empty result means the pair is not possible.
        const auto width = storedWidth(*type, raw[i].size);
        if (!width)
            fail(ErrorKind::Corrupt, file,
                 "field " + std::to_string(i + 1) + " has an impossible size " + std::to_string(raw[i].size));
        FieldInfo f;
        f.type = *type;
        f.declaredSize = raw[i].size;
        f.width = *width;
        f.offset = offset;
        if (!tree)
            f.name = cp.toUtf8(rawNames[i], file);
        offset += *width;
        h.fields.push_back(std::move(f));
    }
    // Widths of 10, 4 and 8 put the fields at 0, 10 and 14 and call for a record size of 22, or 28
    // in a tree, whose records have six more bytes after the fields.
    const std::uint32_t expected = tree ? offset + 6u : offset;
    if (expected != h.recordSize)
        fail(ErrorKind::Corrupt, file,
             "record size " + std::to_string(h.recordSize) + " does not match its fields ("
                 + std::to_string(expected) + ")");
    return h;
}

} // namespace paradox
