#pragma once

// How a table's columns lie in its records, and the encoding of one row's
// values into a record (and its blobs into the memo file).

#include "CodePage.h"
#include "FieldType.h"
#include "MemoWriter.h"
#include "Value.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace paradox::writer {

struct ColumnSpec;
using Row = std::vector<Value>;

// Throws std::invalid_argument naming the column.
[[noreturn]] void reject(const std::string& column, const std::string& what);

struct Column {
    std::string name;
    FieldType type;
    std::uint8_t size;   // declared size byte
    std::uint16_t width; // bytes in the record
    std::uint32_t offset;
};

// The columns' sizes and offsets in the record; fixed-size types get their own size.
std::vector<Column> layout(const std::vector<ColumnSpec>& specs);

// Everything needed to write one value into its record.
class RecordEncoder {
public:
    RecordEncoder(const std::vector<Column>& cols, const CodePage& cp, MemoWriter& memo)
        : m_cols(cols), m_cp(cp), m_memo(memo) {}

    // Throws std::invalid_argument for a value that does not fit its column.
    void encode(std::span<std::uint8_t> record, const Row& row);

private:
    void encodeOne(std::span<std::uint8_t> out, const Column& c, const Value& v);

    const std::vector<Column>& m_cols;
    const CodePage& m_cp;
    MemoWriter& m_memo;
};

} // namespace paradox::writer
