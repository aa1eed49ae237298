#pragma once

#include "Field.h"
#include "FilterExpression.h"
#include "ParadoxTable.h"

#include <memory>
#include <span>
#include <vector>

namespace engine {

// One stored record (its bytes, as the store read them) seen through a
// table's declared fields, for the filter.
class StoredRow final : public FilterRow {
public:
    StoredRow(const paradox::ParadoxTable& store, const std::vector<std::unique_ptr<Field>>& fields,
              std::span<const std::uint8_t> record)
        : m_store(store), m_fields(fields), m_record(record) {}

    bool isBlank(int field) const override;
    std::string text(int field) const override;
    double number(int field) const override;
    bool flag(int field) const override;
    std::int32_t day(int field) const override;

private:
    std::size_t column(int field) const { return m_fields[static_cast<std::size_t>(field)]->column(); }
    const paradox::ParadoxTable& m_store;
    const std::vector<std::unique_ptr<Field>>& m_fields;
    std::span<const std::uint8_t> m_record;
};

// Reading a stored value as a declared kind wants.
double numberOf(const paradox::Value& v);
std::int32_t dayOf(const paradox::Value& v); // date, or the day of a timestamp; 0 when none

} // namespace engine
