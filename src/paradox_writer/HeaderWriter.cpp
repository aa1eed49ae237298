/*
 * Turns a HeaderParams into the header bytes of a table, index or tree file. makeHeader() grows
 * one vector in file order: the fixed part, a type and size byte per field, zeroed room for
 * pointers, the padded table name and, for files that are not trees, the names. Two choices steer
 * the layout: whether the kind is a tree, and whether a file that is not one has version 5 or
 * above and so gets the extension. Lengths and offsets are patched into the fixed part once known,
 * so the order of the appends matters.
 */
#include "HeaderWriter.h"

#include "ByteOrder.h"

#include <stdexcept>

namespace paradox::writer {

namespace {

bool isTree(FileKind kind)
{
    return kind == FileKind::PrimaryIndex || kind == FileKind::SecondaryTree || kind == FileKind::CompositeTree;
}

bool isSecondaryData(FileKind kind)
{
    return kind == FileKind::SecondaryData || kind == FileKind::SecondaryDataMaint || kind == FileKind::CompositeData
        || kind == FileKind::CompositeDataMaint;
}

// The fixed part: 0x58 bytes, or 0x78 with the level-4+ extension.
std::vector<std::uint8_t> fixedPart(const HeaderParams& p, bool tree, bool extension)
{
    const std::size_t n = p.fields.size();
    // Allocated at the full 0x78 bytes so that the writes below are in range; without the
    // extension it is cut back to 0x58, and nothing written before that cut lies past 0x56.
    std::vector<std::uint8_t> v(0x78, 0);
    putLe16(v, 0x00, p.recordSize);
    v[0x04] = static_cast<std::uint8_t>(p.kind);
    v[0x05] = p.blockKiB;
    putLe32(v, 0x06, p.numRecords);
    putLe16(v, 0x0A, p.blocksInUse);
    putLe16(v, 0x0C, p.fileBlocks);
    putLe16(v, 0x0E, p.firstBlock);
    putLe16(v, 0x10, p.lastBlock);
    putLe16(v, 0x12, tree ? 1 : 3);
    v[0x15] = p.firstIndexedField;
    putLe16(v, 0x1E, p.indexRoot);
    v[0x20] = p.indexLevels;
    putLe16(v, 0x21, static_cast<std::uint16_t>(n));
    putLe16(v, 0x23, p.keyFields);
    putLe32(v, 0x25, extension ? 0xFF00FF00u : 0u);
    v[0x29] = p.sortOrderId;
    v[0x2C] = isSecondaryData(p.kind) ? 0xFF : 0;
    v[0x2D] = p.changeCount;
    v[0x2E] = 1;
    v[0x39] = p.fileVersion;
    putLe16(v, 0x3A, p.fileBlocks);
    if (!tree) {
        v[0x3E] = 0x1F;
        v[0x3F] = 0x0F;
    }
    putLe32(v, 0x49, tree ? 1u : p.autoInc);
    v[0x55] = isSecondaryData(p.kind) ? p.indexFlags : 0;
    v[0x56] = extension ? 0x20 : 0;
    if (!extension) {
        v.resize(0x58);
        return v;
    }
    putLe16(v, 0x58, static_cast<std::uint16_t>(0x100 + p.fileVersion));
    putLe16(v, 0x5A, static_cast<std::uint16_t>(0x100 + p.fileVersion));
    putLe32(v, 0x60, p.updateTime);
    putLe16(v, 0x64, static_cast<std::uint16_t>(n + 1));
    putLe16(v, 0x6A, p.codePage);
    v[0x6C] = 1;
    v[0x6D] = 1;
    return v;
}

// A data file's field names, then with the extension its field numbers, sort
// order name and (composite index data) the index's name.
void appendNames(std::vector<std::uint8_t>& v, const HeaderParams& p, bool extension)
{
    for (const auto& f : p.fields) {
        v.insert(v.end(), f.name.begin(), f.name.end());
        v.push_back(0);
    }
    if (!extension)
        return;
    // Distance from 0x58 to the field numbers, so it has to be taken before they are appended.
    putLe16(v, 0x66, static_cast<std::uint16_t>(v.size() - 0x58));
    for (std::size_t i = 0; i < p.fields.size(); ++i) {
        // Without explicit ids the fields are numbered from 1. Otherwise each field needs an id,
        // as at() throws when the list is shorter; 0x8003 goes out as 03 80.
        const std::uint16_t id = p.fieldIds.empty() ? static_cast<std::uint16_t>(i + 1) : p.fieldIds.at(i);
        v.push_back(static_cast<std::uint8_t>(id));
        v.push_back(static_cast<std::uint8_t>(id >> 8));
    }
    v.insert(v.end(), p.sortOrderName.begin(), p.sortOrderName.end());
    v.push_back(0);
    putLe16(v, 0x6E, static_cast<std::uint16_t>(v.size() - 0x61));
    if (p.kind == FileKind::CompositeData || p.kind == FileKind::CompositeDataMaint) {
        putLe16(v, 0x68, static_cast<std::uint16_t>(v.size() - 0x58));
        v.insert(v.end(), p.indexName.begin(), p.indexName.end());
        v.push_back(0);
    }
}

} // namespace

std::vector<std::uint8_t> makeHeader(const HeaderParams& p)
{
    const bool tree = isTree(p.kind);
    const bool extension = !tree && p.fileVersion >= 5;
    std::vector<std::uint8_t> v = fixedPart(p, tree, extension);
    for (const auto& f : p.fields) {
        v.push_back(static_cast<std::uint8_t>(f.type));
        v.push_back(f.size);
    }
    v.resize(v.size() + 4);                        // table-name pointer
    if (!tree)
        v.resize(v.size() + 4 * p.fields.size());  // field-name pointers
    const std::size_t nameLength = p.fileVersion >= 12 ? 261 : 79;
    // The >= leaves room for a terminating zero: 78 characters is the longest name below version
    // 12, 260 from there on.
    if (p.tableName.size() >= nameLength)
        throw std::invalid_argument("table name too long");
    const std::size_t nameAt = v.size();
    v.resize(nameAt + nameLength, 0);
    std::copy(p.tableName.begin(), p.tableName.end(), v.begin() + static_cast<std::ptrdiff_t>(nameAt));
    if (!tree)
        appendNames(v, p, extension);
    // The length before padding. One too long for 16 bits is cut short here, but the size check
    // below then throws.
    putLe16(v, 0x51, static_cast<std::uint16_t>(v.size()));
    // Data files start their blocks on a 2 KiB boundary, trees right after
    // the header's 2 KiB.
    const std::size_t size = (v.size() + 0x7FF) / 0x800 * 0x800;
    // The rounding turns 0x801 bytes into 0x1000 and leaves 0x800 alone; 0xF800 is the largest
    // multiple of 0x800 that the 16-bit field at 0x02 can hold.
    if (size > 0xF800)
        throw std::invalid_argument("header too large");
    v.resize(size, 0);
    putLe16(v, 0x02, static_cast<std::uint16_t>(size));
    return v;
}

} // namespace paradox::writer
