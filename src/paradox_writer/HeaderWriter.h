#pragma once

#include "FieldType.h"
#include "TableHeader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace paradox::writer {

// What goes into a header; makeHeader() lays it out as the reader's
// TableHeader.h describes, padded to a multiple of 2 KiB for data files.
struct HeaderParams {
    struct Field {
        std::string name; // in the table's code page's ASCII subset
        FieldType type;
        std::uint8_t size;
    };
    FileKind kind = FileKind::UnkeyedTable;
    std::uint8_t fileVersion = 12;
    std::uint8_t blockKiB = 4;
    std::uint16_t recordSize = 0;
    std::uint32_t numRecords = 0;
    std::uint16_t blocksInUse = 0, fileBlocks = 0, firstBlock = 0, lastBlock = 0;
    std::uint16_t keyFields = 0;
    std::uint16_t codePage = 1252;
    std::uint8_t sortOrderId = 0;
    std::string sortOrderName;
    std::string tableName;
    std::vector<Field> fields;
    std::vector<std::uint16_t> fieldIds; // empty: 1..n
    std::uint8_t firstIndexedField = 0;
    std::uint8_t indexFlags = 0;
    std::string indexName;
    std::uint16_t indexRoot = 0;
    std::uint8_t indexLevels = 0;
    std::uint32_t autoInc = 0;
    std::uint8_t changeCount = 1;
    std::uint32_t updateTime = 0; // stored at 0x60 of a data file's header
};

std::vector<std::uint8_t> makeHeader(const HeaderParams& p);

} // namespace paradox::writer
