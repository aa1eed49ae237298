// Looking a record up by a field's value, in the order an index on that
// field gives, else the rows' own.
#include "Table.h"

#include "AsciiCase.h"
#include "EngineError.h"
#include "ParadoxError.h"
#include "RowKey.h"
#include "ValueText.h"

#include <algorithm>

namespace engine {

bool Table::locate(std::string_view fieldName, const std::string& value)
{
    m_owner.check(m_name.c_str());
    const Field* field = findField(fieldName);
    if (!field)
        throw EngineError("Field '" + std::string(fieldName) + "' not found");
    // The look-up works on the rows as the last open or refresh read them; a
    // caller that wants what was written since refreshes first, once for
    // all the look-ups it makes together.
    const auto& rows = m_cursor.rows();
    const auto& header = m_store->header();
    std::vector<std::uint32_t> order;
    if (header.kind == paradox::FileKind::KeyedTable && !m_index && field->column() == 0) {
        // The primary key's order is the records' own order in a keyed table.
        order.assign(rows.begin(), rows.end());
        std::sort(order.begin(), order.end());
    } else {
        const paradox::IndexInfo* other = nullptr;
        for (const auto& ix : m_indexes)
            if (!ix.primary && ix.problem.empty() && !ix.caseInsensitive && !ix.fields.empty()
                && text::equalsIgnoringAsciiCase(ix.fields.front(), field->fieldName())) {
                other = &ix;
                break;
            }
        if (other) {
            std::vector<std::size_t> columns;
            for (const auto& f : other->fields)
                columns.push_back(static_cast<std::size_t>(m_store->fieldIndex(f)));
            const RowKeyLayout layout = makeLayout(*m_store, columns, other->descendingFields, false);
            std::vector<std::uint8_t> keys(m_store->recordCount() * layout.keyBytes());
            for (const auto r : rows)
                layout.build(m_store->record(r), r, keys.data() + r * layout.keyBytes());
            order.assign(rows.begin(), rows.end());
            std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
                return compareKeys(keys.data() + a * layout.keyBytes(), keys.data() + b * layout.keyBytes(),
                                   layout.keyBytes()) < 0;
            });
        } else {
            order.assign(rows.begin(), rows.end());
        }
    }
    try {
        for (const auto r : order) {
            if (paradox::valueText(m_store->value(r, field->column())) != value)
                continue;
            const auto it = std::find(rows.begin(), rows.end(), r);
            moveTo(static_cast<int>(it - rows.begin()));
            return true;
        }
    } catch (const paradox::ParadoxError& e) {
        throw EngineError(e);
    }
    return false;
}

} // namespace engine
