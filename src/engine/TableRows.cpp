// A table's rows: the facts of each record read from the store, put in
// order and filtered, and a job found again among them.
#include "Table.h"

#include "EngineError.h"
#include "ParadoxError.h"
#include "RecordFacts.h"
#include "RowKey.h"
#include "ValueText.h"

#include <algorithm>
#include <numeric>

namespace engine {

const FilterExpression* Table::activeFilter() const
{
    return m_filtered && m_filter ? &*m_filter : nullptr;
}

// The facts of every record, from one read of the store's accepted state.
// When the file moved on since that state was taken, the table is refreshed
// (which takes the facts of the new state as it reads it) and read again.
void Table::readFacts()
{
    m_owner.check(m_name.c_str());
    // The refresh may open the table again (a restructure), which reads the
    // facts in turn; that inner read does not refresh again, so a writer
    // restructuring without pause cannot make the calls nest without end.
    const bool outer = !m_readingFacts;
    m_readingFacts = true;
    struct Done {
        Table& t;
        bool outer;
        ~Done() { if (outer) t.m_readingFacts = false; }
    } done{*this, outer};
    for (int attempt = 0;; ++attempt) {
        RecordFacts facts(*m_store, m_layout, m_fields, activeFilter());
        try {
            m_store->scan(facts);
            takeFacts(facts, nullptr);
            return;
        } catch (const paradox::StaleBlockError& e) {
            if (!outer || attempt + 1 >= std::max(1, m_readOptions.attempts))
                throw EngineError(e);
        } catch (const paradox::ParadoxError& e) {
            throw EngineError(e);
        }
        refresh();
    }
}

// Takes the facts of a new state and puts the records in order. With
// `onlyBlocks` (the records kept their places) only records of those blocks
// can have moved: they are taken out, sorted among themselves and merged back.
void Table::takeFacts(RecordFacts& facts, const std::vector<std::uint16_t>* onlyBlocks)
{
    m_keys.swap(facts.keys);
    m_passes.swap(facts.passes);
    m_identities.swap(facts.identities);
    const std::size_t n = m_passes.size();
    const std::size_t kb = m_layout.keyBytes();
    auto less = [this, kb](std::uint32_t a, std::uint32_t b) {
        return compareKeys(keyOf(a), keyOf(b), kb) < 0;
    };
    if (!onlyBlocks || m_order.size() != n) {
        m_order.resize(n);
        std::iota(m_order.begin(), m_order.end(), 0u);
        std::sort(m_order.begin(), m_order.end(), less);
        rebuildRows();
        return;
    }
    std::vector<std::uint8_t> touched(n, 0);
    std::vector<std::uint32_t> moved;
    for (std::size_t r = 0; r < n; ++r)
        if (std::binary_search(onlyBlocks->begin(), onlyBlocks->end(), m_store->blockOf(r))) {
            touched[r] = 1;
            moved.push_back(static_cast<std::uint32_t>(r));
        }
    if (!moved.empty()) {
        m_order.erase(std::remove_if(m_order.begin(), m_order.end(), [&](std::uint32_t r) { return touched[r] != 0; }),
                      m_order.end());
        std::sort(moved.begin(), moved.end(), less);
        const auto middle = static_cast<std::ptrdiff_t>(m_order.size());
        m_order.insert(m_order.end(), moved.begin(), moved.end());
        std::inplace_merge(m_order.begin(), m_order.begin() + middle, m_order.end(), less);
    }
    rebuildRows();
}

void Table::rebuildRows()
{
    auto& rows = m_cursor.mutableRows();
    rows.clear();
    for (const std::uint32_t r : m_order)
        if (m_passes[r] != 0)
            rows.push_back(r);
}

std::vector<std::uint8_t> Table::identityOf(std::size_t record) const
{
    if (m_store->header().kind == paradox::FileKind::KeyedTable) {
        // The primary key sits behind the index fields in the row's key.
        std::size_t indexBytes = 0;
        for (const auto& f : m_index ? m_index->fields : std::vector<std::string>{})
            indexBytes += m_store->fields()[static_cast<std::size_t>(m_store->fieldIndex(f))].width;
        const std::uint8_t* k = keyOf(record);
        return {k + indexBytes, k + m_layout.orderBytes()};
    }
    // One without a key knows a record only by its bytes, kept as their digest.
    const std::uint64_t digest = m_identities.at(record);
    std::vector<std::uint8_t> identity(sizeof digest);
    std::memcpy(identity.data(), &digest, sizeof digest);
    return identity;
}

std::optional<Table::JobValues> Table::valuesOf(std::size_t record) const
{
    // A keyed table knows a job by its primary key; one without a key only by
    // its values, of which the declared ones that are not memos are taken.
    JobValues job;
    const auto& header = m_store->header();
    if (header.kind == paradox::FileKind::KeyedTable)
        for (std::size_t f = 0; f < header.keyFieldCount && f < header.fields.size(); ++f)
            job.fields.push_back(header.fields[f].name);
    else
        for (const auto& field : m_fields)
            if (field->kind() != DeclaredKind::Memo)
                job.fields.push_back(field->fieldName());
    try {
        for (const auto& name : job.fields)
            job.values.push_back(paradox::valueText(m_store->value(record, static_cast<std::size_t>(m_store->fieldIndex(name)))));
    } catch (const std::exception&) {
        return std::nullopt; // a value that cannot be read: the job is found by its place instead
    }
    return job;
}

int Table::findJob(const JobValues& job) const
{
    std::vector<int> columns;
    for (const auto& name : job.fields) {
        const int c = m_store->fieldIndex(name);
        if (c < 0)
            return -1;
        columns.push_back(c);
    }
    const auto& rows = m_cursor.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < columns.size() && same; ++k) {
            try {
                same = paradox::valueText(m_store->value(rows[i], static_cast<std::size_t>(columns[k]))) == job.values[k];
            } catch (const std::exception&) {
                same = false;
            }
        }
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

void Table::dropRows()
{
    m_keys.clear();
    m_passes.clear();
    m_identities.clear();
    m_order.clear();
    m_cursor.mutableRows().clear();
    m_cursor.reposition(-1, 0);
    m_mustReopen = true;
    notify(DataEvent::DataSetChanged);
}

void Table::setFilter(const std::string& text)
{
    m_owner.check(m_name.c_str());
    if (!active()) {
        m_filterText = text;
        return;
    }
    // The same condition again selects the same rows: nothing to read, but
    // the cursor goes back to the first of them as after any filter change.
    if (m_filter && text == m_filterText) {
        if (m_filtered)
            first();
        return;
    }
    m_filter = FilterExpression::parse(text, m_filterFields);
    m_filterText = text;
    if (m_filtered) {
        readFacts();
        first();
    }
}

void Table::setFiltered(bool on)
{
    m_owner.check(m_name.c_str());
    const bool was = m_filtered;
    m_filtered = on;
    if (!active())
        return;
    bool parsed = false;
    if (on && !m_filter && !m_filterText.empty()) {
        m_filter = FilterExpression::parse(m_filterText, m_filterFields);
        parsed = true;
    }
    // Switched to what it already was: the rows held are those rows.
    if (was == on && !parsed) {
        first();
        return;
    }
    readFacts();
    first();
}

} // namespace engine
