/*
 * Collects keys, filter results and digests while a store reads its records. begin must come
 * first, since it sizes the arrays that record then writes by row, without a bounds check.
 */
#include "RecordFacts.h"

#include "Digest.h"
#include "StoredRow.h"

namespace engine {

RecordFacts::RecordFacts(const paradox::ParadoxTable& store, const RowKeyLayout& layout,
                         const std::vector<std::unique_ptr<Field>>& fields, const FilterExpression* filter)
    : m_store(store)
    , m_layout(layout)
    , m_fields(fields)
    , m_filter(filter)
    , m_keyless(store.header().kind != paradox::FileKind::KeyedTable)
{
}

void RecordFacts::begin(std::size_t count)
{
    keys.assign(count * m_layout.keyBytes(), 0);
    // With no filter, record leaves these as they are, so they start as passed.
    passes.assign(count, 1);
    identities.assign(m_keyless ? count : 0, 0);
}

void RecordFacts::record(std::size_t row, std::span<const std::uint8_t> bytes)
{
    m_layout.build(bytes, row, keys.data() + row * m_layout.keyBytes());
    if (m_filter)
        passes[row] = m_filter->matches(StoredRow(m_store, m_fields, bytes)) ? 1 : 0;
    if (m_keyless)
        identities[row] = paradox::blockDigest(bytes);
}

} // namespace engine
