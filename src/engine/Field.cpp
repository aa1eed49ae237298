/*
 * Reads typed values of one bound column from the row that is current in its table. An accessor
 * first gets the record number from the table and gives a null, empty or zero result when there is
 * none; otherwise it fetches the stored value and converts it by the declared kind or by the type
 * the value holds. No value is kept between calls, so results follow the table as it moves. Reader
 * failures during the fetch leave as EngineError.
 */
#include "Field.h"

#include "EngineError.h"
#include "ParadoxTable.h"
#include "StoredRow.h"
#include "Table.h"
#include "ValueText.h"

#include <cmath>

namespace engine {

namespace {

// A read of the store whose failures come out as the engine's, with the
// reader's kind and file.
template <typename Read>
auto fromStore(Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const paradox::ParadoxError& e) {
        throw EngineError(e);
    }
}

// A stored value, or whether it is blank.
paradox::Value storedValue(const paradox::ParadoxTable& store, std::size_t record, std::size_t column)
{
    return fromStore([&] { return store.value(record, column); });
}

bool storedBlank(const paradox::ParadoxTable& store, std::size_t record, std::size_t column)
{
    return fromStore([&] { return store.isBlank(record, column); });
}

} // namespace

Field::Field(Table& table, FieldDef def, std::size_t column, paradox::FieldType storedType)
    : m_table(table), m_def(std::move(def)), m_column(column), m_storedType(storedType)
{
}

void Field::rebind(std::size_t column, paradox::FieldType storedType, int size)
{
    // The name and declared kind stay, so the new column has to be one that can be read as that
    // kind.
    m_column = column;
    m_storedType = storedType;
    m_def.size = size;
}

bool Field::isNull() const
{
    const auto record = m_table.readRecord();
    return !record || storedBlank(*m_table.store(), *record, m_column);
}

std::string Field::asString() const
{
    const auto record = m_table.readRecord();
    if (!record)
        return {};
    const paradox::Value v = storedValue(*m_table.store(), *record, m_column);
    // A date field may be bound to a timestamp column, which shares its family, so its text is
    // made from the day alone.
    if (m_def.kind == DeclaredKind::Date && !paradox::isBlank(v))
        return paradox::formatDate(dayOf(v));
    return paradox::valueText(v);
}

DateTime Field::asDateTime() const
{
    const auto record = m_table.readRecord();
    if (!record)
        return {};
    const paradox::Value v = storedValue(*m_table.store(), *record, m_column);
    if (paradox::isBlank(v))
        return {};
    if (m_def.kind == DeclaredKind::Date)
        return DateTime::fromDayNumber(dayOf(v));
    // Milliseconds become days and are then shifted to DateTime's own zero day. A time of day has
    // no date to shift: 43200000 ms is simply 0.5.
    if (const auto* t = std::get_if<paradox::Timestamp>(&v))
        return DateTime::fromDays(t->ms / 86400000.0 - kDateTimeZeroDay);
    if (const auto* t = std::get_if<paradox::TimeOfDay>(&v))
        return DateTime::fromDays(t->ms / 86400000.0);
    if (const auto* d = std::get_if<paradox::Date>(&v))
        return DateTime::fromDayNumber(d->day);
    return DateTime::fromDays(numberOf(v));
}

bool Field::asBoolean() const
{
    const auto record = m_table.readRecord();
    if (!record)
        return false;
    const paradox::Value v = storedValue(*m_table.store(), *record, m_column);
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    return numberOf(v) != 0;
}

double Field::asFloat() const
{
    const auto record = m_table.readRecord();
    return record ? numberOf(storedValue(*m_table.store(), *record, m_column)) : 0.0;
}

std::int32_t Field::asInteger() const
{
    const double d = asFloat();
    // The cast cuts towards zero, so 2.9 gives 2 and -2.9 gives -2; NaN and the infinities become
    // 0.
    return std::isfinite(d) ? static_cast<std::int32_t>(d) : 0;
}

std::int32_t Field::asDay() const
{
    const auto record = m_table.readRecord();
    return record ? dayOf(storedValue(*m_table.store(), *record, m_column)) : 0;
}

} // namespace engine
