#include "Field.h"

#include "StoredRow.h"
#include "Table.h"
#include "ValueText.h"

#include <cmath>

namespace engine {

Field::Field(Table& table, FieldDef def, std::size_t column, paradox::FieldType storedType)
    : m_table(table), m_def(std::move(def)), m_column(column), m_storedType(storedType)
{
}

void Field::rebind(std::size_t column, paradox::FieldType storedType, int size)
{
    m_column = column;
    m_storedType = storedType;
    m_def.size = size;
}

bool Field::isNull() const
{
    const auto record = m_table.readRecord();
    return !record || m_table.store()->isBlank(*record, m_column);
}

std::string Field::asString() const
{
    const auto record = m_table.readRecord();
    if (!record)
        return {};
    const paradox::Value v = m_table.store()->value(*record, m_column);
    if (m_def.kind == DeclaredKind::Date && !paradox::isBlank(v))
        return paradox::formatDate(dayOf(v));
    return paradox::valueText(v);
}

double Field::asDateTime() const
{
    const auto record = m_table.readRecord();
    if (!record)
        return 0;
    const paradox::Value v = m_table.store()->value(*record, m_column);
    if (paradox::isBlank(v))
        return 0;
    if (m_def.kind == DeclaredKind::Date)
        return static_cast<double>(dayOf(v) - kDateTimeZeroDay);
    if (const auto* t = std::get_if<paradox::Timestamp>(&v))
        return t->ms / 86400000.0 - kDateTimeZeroDay;
    if (const auto* t = std::get_if<paradox::TimeOfDay>(&v))
        return t->ms / 86400000.0;
    if (const auto* d = std::get_if<paradox::Date>(&v))
        return static_cast<double>(d->day - kDateTimeZeroDay);
    return numberOf(v);
}

bool Field::asBoolean() const
{
    const auto record = m_table.readRecord();
    if (!record)
        return false;
    const paradox::Value v = m_table.store()->value(*record, m_column);
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    return numberOf(v) != 0;
}

double Field::asFloat() const
{
    const auto record = m_table.readRecord();
    return record ? numberOf(m_table.store()->value(*record, m_column)) : 0.0;
}

std::int32_t Field::asInteger() const
{
    const double d = asFloat();
    return std::isfinite(d) ? static_cast<std::int32_t>(d) : 0;
}

std::int32_t Field::asDay() const
{
    const auto record = m_table.readRecord();
    return record ? dayOf(m_table.store()->value(*record, m_column)) : 0;
}

} // namespace engine
