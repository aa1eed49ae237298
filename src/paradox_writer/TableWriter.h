#pragma once

// Writes Paradox tables. Only the demo database and the tests use it: the
// board itself never links it, so nothing it shows can write to the data.

#include "FieldType.h"
#include "Value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace paradox::writer {

struct ColumnSpec {
    std::string name;
    FieldType type;
    std::uint8_t size = 0; // alpha/bytes width, blob leader + 10, BCD places; ignored for fixed types
};

struct IndexSpec {
    std::vector<std::string> fields; // key fields by name
    std::string name;                // empty: a single-field .Xnn index; else a named .XGn
    bool caseInsensitive = false;
    bool descending = false;
};

// 2001-01-01 00:00:00 UTC.
inline constexpr std::uint32_t kFixedUpdateTime = 978307200;

struct TableSpec {
    std::string tableName;       // the file name stored inside the headers, e.g. "OrderHead.DB"
    std::vector<ColumnSpec> columns;
    int keyFields = 0;           // leading fields forming the primary key (rows are sorted by it)
    std::uint16_t codePage = 1252;
    std::string sortOrderName = "ANSII850";
    std::uint8_t sortOrderId = 0x11;
    std::uint8_t blockKiB = 4;
    std::uint8_t fileVersion = 12;   // 12 = level 7
    int recordsPerBlock = 0;         // 0: as many as fit; fewer leaves slack at the end of each block
    bool scatterBlocks = false;      // store the block chain out of file order
    std::vector<IndexSpec> indexes;
    std::uint8_t changeCount = 1;
    // The time stamp in the headers (Unix seconds). The default is fixed, so
    // that the same spec and rows always give the same bytes; a caller that
    // wants the moment of writing passes it.
    std::uint32_t updateTime = kFixedUpdateTime;
};

using Row = std::vector<Value>;

// The files of one table, by extension in upper case: ".DB", and as needed
// ".MB", ".PX", ".Xnn"/".Ynn", ".XGn"/".YGn".
using TableFiles = std::map<std::string, std::vector<std::uint8_t>>;

// Builds the files in memory. Throws std::invalid_argument for a value that
// does not fit its column (too long, wrong kind, a character the code page
// lacks).
TableFiles buildTable(const TableSpec& spec, const std::vector<Row>& rows);

// Writes the files beside each other as folder/stem + extension. Each file is
// written under a temporary name and renamed into place.
void writeTable(const std::string& folder, const std::string& stem, const TableFiles& files);

} // namespace paradox::writer
