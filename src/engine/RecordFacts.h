#pragma once

#include "Field.h"
#include "FilterExpression.h"
#include "ParadoxTable.h"
#include "RowKey.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// What a table keeps of each stored record instead of its bytes, taken from
// the bytes of one accepted state of the store as it reads them: the record's
// key in the table's order, whether it passes the filter, and (for a table
// without a primary key, which knows a record only by its bytes) a digest of
// its bytes. Values to show are read from the store on demand.
class RecordFacts final : public paradox::RecordSink {
public:
    // `filter` null: every record passes. The references must outlive this.
    RecordFacts(const paradox::ParadoxTable& store, const RowKeyLayout& layout,
                const std::vector<std::unique_ptr<Field>>& fields, const FilterExpression* filter);

    void begin(std::size_t count) override;
    void record(std::size_t row, std::span<const std::uint8_t> bytes) override;

    std::vector<std::uint8_t> keys;        // keyBytes() per record
    std::vector<std::uint8_t> passes;      // 1 when the record passes the filter
    std::vector<std::uint64_t> identities; // keyless tables only

private:
    const paradox::ParadoxTable& m_store;
    const RowKeyLayout& m_layout;
    const std::vector<std::unique_ptr<Field>>& m_fields;
    const FilterExpression* m_filter;
    bool m_keyless;
};

} // namespace engine
