#pragma once

#include "ByteSource.h"
#include "FieldType.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace paradox {

// What a header's file-type byte (0x04) says the file is.
enum class FileKind : std::uint8_t {
    KeyedTable = 0,         // .DB with a primary key
    PrimaryIndex = 1,       // .PX
    UnkeyedTable = 2,       // .DB without a key
    SecondaryData = 3,      // .Xnn, not maintained
    SecondaryTree = 4,      // .Ynn
    SecondaryDataMaint = 5, // .Xnn, maintained
    CompositeData = 6,      // .XGn, not maintained
    CompositeTree = 7,      // .YGn
    CompositeDataMaint = 8, // .XGn, maintained
};

struct FieldInfo {
    std::string name;        // as stored, converted to UTF-8 (empty in .PX/.Y files)
    FieldType type;
    std::uint8_t declaredSize; // the size byte: width, leader+10, or BCD decimal places
    std::uint16_t width;       // bytes in the record
    std::uint32_t offset;      // from the start of the record
};

// The parts of a header that a reader uses.
//
// Fixed part, little-endian, every file of the family:
//   0x00 u16 recordSize        0x02 u16 headerSize       0x04 u8  fileType
//   0x05 u8  block size in KiB 0x06 u32 numRecords       0x0A u16 blocksInUse
//   0x0C u16 fileBlocks        0x0E u16 firstBlock       0x10 u16 lastBlock
//   0x15 u8  first indexed field (.X)                    0x1E u16 index root (.PX/.Y)
//   0x20 u8  index levels      0x21 u16 numFields        0x23 u16 key fields
//   0x25 u32 key (level <= 3.5, .PX/.Y) or FF00FF00      0x29 u8  sort order id
//   0x2D u8  change counter    0x2E u8  restructure counter
//   0x39 u8  fileVersionID     0x49 u32 last autoincrement value
//   0x4D u16 first free block  0x55 u8  .X index flags (0x01 no case, 0x10 descending)
// Extension, level 4+ .DB and .X only:
//   0x5C u32 key               0x66 u16 field-ID array at 0x58 + this
//   0x68 u16 .XG index name at 0x58 + this               0x6A u16 code page
// Then, from 0x78 (0x58 without the extension): type/size pairs, a 4-byte
// pointer, (.DB/.X) one 4-byte pointer per field, the table name (79 bytes,
// 261 at level 7), (.DB/.X) NUL-terminated field names, field IDs, the
// sort-order name and (.X) the index name.
struct TableHeader {
    std::uint16_t recordSize = 0;
    std::uint16_t headerSize = 0;
    FileKind kind = FileKind::UnkeyedTable;
    std::uint32_t blockSize = 0;
    std::uint32_t numRecords = 0;
    std::uint16_t blocksInUse = 0;
    std::uint16_t fileBlocks = 0;
    std::uint16_t firstBlock = 0;
    std::uint16_t lastBlock = 0;
    std::uint8_t firstIndexedField = 0;
    std::uint16_t indexRoot = 0;
    std::uint8_t indexLevels = 0;
    std::uint16_t keyFieldCount = 0;
    std::uint32_t encryptionKey = 0; // 0: not encrypted
    std::uint8_t sortOrderId = 0;
    std::uint8_t changeCount = 0;
    std::uint8_t restructureCount = 0;
    std::uint8_t fileVersion = 0;    // 3 = 3.0, 4 = 3.5, 5..9 = 4, 10..11 = 5, 12 = 7
    std::uint32_t lastAutoInc = 0;
    std::uint16_t firstFreeBlock = 0;
    std::uint8_t indexFlags = 0;
    std::uint16_t codePage = 0;      // 0 when the file does not say
    bool hasCodePage = false;
    std::vector<FieldInfo> fields;
    std::vector<std::uint16_t> fieldIds; // level 4+ .DB/.X; in .X: table positions, bit 15 descending
    std::string sortOrderName;
    std::string indexName;               // .XGn only

    bool isTable() const { return kind == FileKind::KeyedTable || kind == FileKind::UnkeyedTable; }
    bool isTree() const;          // .PX, .Y, .YG
    bool isSecondaryData() const; // .X, .XG
    bool isEncrypted() const { return encryptionKey != 0; }
    std::string versionLabel() const; // "3.0", "3.5", "4", "5", "7"
    std::uint32_t recordsPerBlock() const { return (blockSize - 6) / recordSize; }
};

// Bytes of the fixed part and extension that every read compares to notice a
// change: anything a writer moves on an insert, delete or restructure lies here.
inline constexpr std::size_t kFixedHeaderBytes = 0x78;

// Whether two headers describe the records alike: fields (names, types,
// sizes), record and block size, key fields, code page and sort order. When
// they do not, every offset taken from one is void under the other.
bool sameRecordLayout(const TableHeader& a, const TableHeader& b);

// Reads the header of `source` into `out`: the fixed part, then as much as
// the header says it holds, never more than the file holds. Returns false
// when a read ended before the size the file had when it was opened (a
// writer cut the file meanwhile).
bool readHeaderBytes(const ByteSource& source, std::vector<std::uint8_t>& out, const std::string& file);

// Parses a header from the start of a file. fileSize is the whole file's size.
// Field names stay in the raw code page until converted by the caller: the
// parser stores them as bytes, decodeNames() converts them.
// Throws ParadoxError naming `file` for anything that is not a readable header.
TableHeader parseHeader(std::span<const std::uint8_t> bytes, std::uint64_t fileSize,
                        const std::string& file);

} // namespace paradox
