/*
 * Turns the first bytes of a table or index file into a TableHeader, or throws a ParadoxError
 * whose kind separates a foreign file from a truncated, damaged or unsupported one.
 * readHeaderBytes fetches the bytes in at most two reads, and parseHeader interprets them without
 * touching the file. Parsing runs in a fixed order, since each step relies on the last:
 * plausibility, fixed fields, limits, raw field list, field numbers and sort order, code page, and
 * last the decoded names and offsets. sameRecordLayout then compares two parsed headers.
 */
#include "TableHeader.h"

#include "ByteOrder.h"
#include "CodePage.h"
#include "ParadoxError.h"

#include <algorithm>

namespace paradox {

namespace {

// Also the base for the offsets stored at 0x66 and 0x68, and where the field list starts in a
// header without the extension.
constexpr std::size_t kFixedPart = 0x58;

// Never returns, so the lines after a guard may rely on what it checked, such as dereferencing an
// optional.
[[noreturn]] void fail(ErrorKind kind, const std::string& file, const std::string& what)
{
    throw ParadoxError(kind, file, what);
}

// Reads a NUL-terminated string that must end before `end`.
std::span<const std::uint8_t> cString(std::span<const std::uint8_t> b, std::size_t at, std::size_t end,
                                      const std::string& file, const char* what)
{
    // Tested before any pointer is formed, because `at` can come from an offset in the file and
    // lie far beyond the buffer.
    if (at >= end)
        fail(ErrorKind::Corrupt, file, std::string("header ends before the ") + what);
    const auto* first = b.data() + at;
    const auto* last = b.data() + end;
    const auto* nul = std::find(first, last, std::uint8_t{0});
    if (nul == last)
        fail(ErrorKind::Corrupt, file, std::string("header ends inside the ") + what);
    // The terminator is left out, so a caller stepping to the next string adds size() + 1. The
    // span points into the header bytes and lives no longer than they do.
    return {first, static_cast<std::size_t>(nul - first)};
}

// Decides where the field list starts, where the encryption key lies and whether field numbers
// follow the names. The kinds excluded here are the ones isTree() accepts, so a tree never reaches
// readFieldIds.
bool hasExtension(FileKind kind, std::uint8_t version)
{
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

// Tree files carry no field names, and their records are 6 bytes longer than their fields;
// readFieldList and layFields both depend on this.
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

// The tests run upward, so each covers what the previous left: 5 to 9 give "4", 10 and 11 give
// "5", 12 and above give "7". parseHeader rejects versions below 3, which would otherwise come out
// as "4".
std::string TableHeader::versionLabel() const
{
    if (fileVersion == 3) return "3.0";
    if (fileVersion == 4) return "3.5";
    if (fileVersion <= 9) return "4";
    if (fileVersion <= 11) return "5";
    return "7";
}

namespace {

// The fixed part, 0x00-0x57, that every file of the family has.
void readFixedPart(const ControlBytes& c, TableHeader& h)
{
    h.recordSize = c.u16(0x00);
    h.headerSize = c.u16(0x02);
    h.kind = static_cast<FileKind>(c.u8(0x04));
    // The byte counts units of 1024, so 4 means 4096. checkLooksLikeParadox has already held it to
    // 1 to 32, which keeps the block size between 1024 and 32768.
    h.blockSize = static_cast<std::uint32_t>(c.u8(0x05)) * 1024u;
    h.numRecords = c.u32(0x06);
    h.blocksInUse = c.u16(0x0A);
    h.fileBlocks = c.u16(0x0C);
    h.firstBlock = c.u16(0x0E);
    h.lastBlock = c.u16(0x10);
    h.firstIndexedField = c.u8(0x15);
    h.indexRoot = c.u16(0x1E);
    h.indexLevels = c.u8(0x20);
    h.keyFieldCount = c.u16(0x23);
    h.sortOrderId = c.u8(0x29);
    h.changeCount = c.u8(0x2D);
    h.restructureCount = c.u8(0x2E);
    h.fileVersion = c.u8(0x39);
    h.lastAutoInc = c.u32(0x49);
    h.firstFreeBlock = c.u16(0x4D);
    h.indexFlags = c.u8(0x55);
}

// Field numbers, the sort-order name and (.XGn) the index name, which follow
// the field names in a level 4+ header. `pos` is where the names ended.
void readFieldIds(const ControlBytes& c, std::size_t pos, std::size_t numFields, TableHeader& h,
                  const std::string& file)
{
    const std::size_t end = c.size();
    // The stored offset counts from 0x58, so a stored 0x100 means header position 0x158.
    const std::size_t idAt = kFixedPart + c.u16(0x66);
    // Field numbers that start before the names end would overlap them, so that is refused just
    // like a list running past the header.
    if (idAt < pos || idAt + 2u * numFields > end)
        fail(ErrorKind::Corrupt, file, "header has its field numbers out of place");
    h.fieldIds.resize(numFields);
    for (std::size_t i = 0; i < numFields; ++i)
        h.fieldIds[i] = c.u16(idAt + 2 * i);
    const std::size_t sortAt = idAt + 2u * numFields;
    const auto sortName = cString(c.bytes(), sortAt, end, file, "sort-order name");
    h.sortOrderName.assign(sortName.begin(), sortName.end());
    if (h.kind != FileKind::CompositeData && h.kind != FileKind::CompositeDataMaint)
        return;
    const std::size_t nameAt = kFixedPart + c.u16(0x68);
    // A zero or out-of-range offset is not an error: the name is then taken from right behind the
    // sort-order name and its terminator.
    const auto indexName = c.u16(0x68) != 0 && nameAt < end
        ? cString(c.bytes(), nameAt, end, file, "index name")
        : cString(c.bytes(), sortAt + sortName.size() + 1, end, file, "index name");
    h.indexName.assign(indexName.begin(), indexName.end());
}

// Type and size of each field, then (not in .PX/.Y) their names; the field
// list starts at `pos`. Returns where the names end.
std::size_t readFieldList(const ControlBytes& c, std::size_t pos, std::size_t numFields, bool tree,
                          std::vector<std::pair<std::uint8_t, std::uint8_t>>& raw,
                          std::vector<std::span<const std::uint8_t>>& rawNames, std::uint8_t fileVersion,
                          const std::string& file)
{
    const std::size_t end = c.size();
    if (pos + 2u * numFields > end)
        fail(ErrorKind::Corrupt, file, "header ends inside the field list");
    raw.resize(numFields);
    for (std::size_t i = 0; i < numFields; ++i)
        raw[i] = {c.u8(pos + 2 * i), c.u8(pos + 2 * i + 1)};
    pos += 2u * numFields;
    pos += 4; // table-name pointer, meaningless on disk
    if (!tree)
        pos += 4u * numFields; // field-name pointers
    // With 3 named fields in a version 12 header the list starts at 120, and the names at 120 + 6
    // + 4 + 12 + 261 = 403; in version 11 they start at 221.
    pos += fileVersion >= 12 ? 261 : 79; // the name the table had when it was made
    if (pos > end)
        fail(ErrorKind::Corrupt, file, "header ends before the field names");
    if (!tree) {
        for (std::size_t i = 0; i < numFields; ++i) {
            const auto name = cString(c.bytes(), pos, end, file, "field names");
            // Kept as raw bytes, since the code page may depend on the sort-order name, which is
            // found only after these names.
            rawNames.push_back(name);
            pos += name.size() + 1;
        }
    }
    return pos;
}

} // namespace

// False means a read stopped short of what the file's own size promised, so the bytes may be
// incomplete. A file that really ends early gives true with the few bytes it has, and parseHeader
// then names the fault.
bool readHeaderBytes(const ByteSource& source, std::vector<std::uint8_t>& out, const std::string& file)
{
    const std::uint64_t size = source.size();
    auto cutShort = [size](std::size_t wanted, std::size_t read) { return read < wanted && read < size; };
    out.resize(kFixedHeaderBytes);
    std::size_t got = source.readAt(0, out);
    if (cutShort(kFixedHeaderBytes, got))
        return false;
    out.resize(got);
    // The header size occupies bytes 2 and 3, so with fewer than four bytes there is nothing more
    // to ask for.
    if (got < 4)
        return true;
    const std::size_t headerSize = ControlBytes(out, file, "the header").u16(2);
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(headerSize, size));
    if (wanted > got) {
        out.resize(wanted);
        // Reads from 0 again instead of appending the rest, so the whole header comes from one
        // call and not from two moments. When the header is shorter than the first read, the
        // surplus stays in `out` and parseHeader cuts it off.
        got = source.readAt(0, out);
        if (cutShort(wanted, got))
            return false;
        out.resize(got);
    }
    return true;
}

// Record counts, block links and change counters are left out, so two headers that differ only by
// added or removed rows still match. Field offsets need no test, as they follow from the types and
// sizes in order.
bool sameRecordLayout(const TableHeader& a, const TableHeader& b)
{
    if (a.recordSize != b.recordSize || a.headerSize != b.headerSize || a.blockSize != b.blockSize
        || a.kind != b.kind || a.fileVersion != b.fileVersion || a.encryptionKey != b.encryptionKey
        || a.codePage != b.codePage || a.fields.size() != b.fields.size() || a.sortOrderName != b.sortOrderName
        || a.keyFieldCount != b.keyFieldCount || a.hasCodePage != b.hasCodePage)
        return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        const auto& x = a.fields[i];
        const auto& y = b.fields[i];
        if (x.name != y.name || x.type != y.type || x.declaredSize != y.declaredSize)
            return false;
    }
    return true;
}

namespace {

// Tells a Paradox file from anything else and a cut-short header from a
// damaged one, before anything past the first six bytes is trusted.
void checkLooksLikeParadox(std::span<const std::uint8_t> b, std::uint64_t fileSize, const std::string& file)
{
    if (fileSize == 0)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (the file is empty)");
    // The first six bytes tell a Paradox file from anything else; only a
    // file that starts like one can be called truncated.
    const ControlBytes all(b, file, "the header");
    // The length test must come first, as the other terms read bytes 0 to 5.
    const bool looksLikeParadox = b.size() >= 6 && all.u8(0x04) <= 8 && all.u8(0x05) >= 1 && all.u8(0x05) <= 32
        && all.u16(0x00) != 0 && all.u16(0x02) >= kFixedPart;
    if (!looksLikeParadox)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (the header does not describe one)");
    if (b.size() < kFixedPart) {
        // A file shorter than the fixed part is truncated; a longer one whose bytes did not all
        // arrive is reported as corrupt.
        if (fileSize < kFixedPart)
            fail(ErrorKind::Truncated, file, "truncated: the file ends inside the table header");
        fail(ErrorKind::Corrupt, file, "header cut short");
    }
}

// The fields' types, sizes, offsets and names, checked against the record size.
void layFields(TableHeader& h, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& raw,
               const std::vector<std::span<const std::uint8_t>>& rawNames, const CodePage& cp, const std::string& file)
{
    const bool tree = h.isTree();
    const std::size_t numFields = raw.size();
    std::uint32_t offset = 0;
    h.fields.reserve(numFields);
    for (std::size_t i = 0; i < numFields; ++i) {
        const auto [code, size] = raw[i];
        const auto type = fieldTypeFromCode(code);
        if (!type)
            fail(ErrorKind::Corrupt, file,
                 "field " + std::to_string(i + 1) + " has an unknown type code " + std::to_string(code));
        const auto width = storedWidth(*type, size);
        if (!width)
            fail(ErrorKind::Corrupt, file,
                 "field " + std::to_string(i + 1) + " has an impossible size " + std::to_string(size));
        FieldInfo f;
        f.type = *type;
        f.declaredSize = size;
        f.width = *width;
        f.offset = offset;
        // For a tree `rawNames` is empty, so indexing it would run out of bounds; the name stays
        // empty.
        if (!tree)
            f.name = cp.toUtf8(rawNames[i], file);
        offset += *width;
        h.fields.push_back(std::move(f));
    }
    // Fields 4 and 10 bytes wide need a record size of 14 in a table and 20 in a tree. Demanding
    // an exact match ensures that every field's offset and width lie within a record.
    const std::uint32_t expected = tree ? offset + 6u : offset;
    if (expected != h.recordSize)
        fail(ErrorKind::Corrupt, file,
             "record size " + std::to_string(h.recordSize) + " does not match its fields ("
                 + std::to_string(expected) + ")");
}

} // namespace

TableHeader parseHeader(std::span<const std::uint8_t> b, std::uint64_t fileSize, const std::string& file)
{
    checkLooksLikeParadox(b, fileSize, file);
    const ControlBytes all(b, file, "the header");
    // From here on every read stays inside the header the file declares.
    const std::uint16_t headerSize = all.u16(0x02);
    // Bytes read beyond the declared header are data, and must not be taken for names. Both
    // lengths are at least 0x58 by now, so the fixed part can be read without further checks.
    const ControlBytes c(b.first(std::min<std::size_t>(b.size(), headerSize)), file, "the header");

    TableHeader h;
    readFixedPart(c, h);
    if (h.fileVersion < 3 || h.fileVersion > 15)
        fail(ErrorKind::UnsupportedVersion, file,
             "unsupported Paradox version (version byte " + std::to_string(h.fileVersion) + ")");
    const std::uint16_t numFields = c.u16(0x21);

    // Tested before the buffer's length, so that a file which really ends early is called
    // truncated and not corrupt.
    if (h.headerSize > fileSize)
        fail(ErrorKind::Truncated, file, "truncated: the file ends inside the table header");
    if (b.size() < h.headerSize)
        fail(ErrorKind::Corrupt, file, "header cut short");
    if (numFields == 0 || numFields > 255)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (it declares " + std::to_string(numFields) + " fields)");
    // The 6 bytes are the block's own head, ahead of its first record. A block has at least 1024
    // bytes, so the subtraction cannot wrap.
    if (h.recordSize > h.blockSize - 6)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (records larger than a block)");

    const bool extension = hasExtension(h.kind, h.fileVersion);
    const bool tree = h.isTree();
    // A header of 0x58 bytes passes the earlier checks, yet the key and code page read next lie
    // beyond it.
    if (extension && h.headerSize < kFixedHeaderBytes)
        fail(ErrorKind::Corrupt, file,
             "header cut short: " + std::to_string(h.headerSize) + " bytes, where a level "
                 + h.versionLabel() + " header needs at least " + std::to_string(kFixedHeaderBytes));
    if (extension) {
        h.encryptionKey = c.u32(0x5C);
        h.codePage = c.u16(0x6A);
        h.hasCodePage = true;
    } else {
        h.encryptionKey = c.u32(0x25);
    }

    // The names' code page is the table's; parse the sort-order name first
    // when it is there, since Roman-8 is told apart by it.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> raw;
    std::vector<std::span<const std::uint8_t>> rawNames;
    const std::size_t namesEnd = readFieldList(c, extension ? kFixedHeaderBytes : kFixedPart, numFields, tree, raw,
                                               rawNames, h.fileVersion, file);
    if (extension)
        readFieldIds(c, namesEnd, numFields, h, file);

    const CodePage cp = CodePage::forTable(h.codePage, h.hasCodePage, h.sortOrderName);
    // readFieldIds stored the index name undecoded, as the code page was not yet known; it is
    // converted here. The sort-order name stays as read.
    if (!h.indexName.empty()) {
        const std::string raw8 = h.indexName;
        h.indexName = cp.toUtf8({reinterpret_cast<const std::uint8_t*>(raw8.data()), raw8.size()}, file);
    }

    layFields(h, raw, rawNames, cp, file);
    return h;
}

} // namespace paradox
