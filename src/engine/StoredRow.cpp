/*
 * Answers a filter's questions about one record. A declared field's number is turned into its
 * stored column, the store decodes that column from the record's bytes, and the value is converted
 * to the type asked for. The row holds only references and a span, so the store, the field list
 * and the bytes must outlive it.
 */
#include "StoredRow.h"

#include "FieldCodec.h"
#include "ValueText.h"

#include <cmath>

namespace engine {

double numberOf(const paradox::Value& v)
{
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (const auto* dt = std::get_if<paradox::Date>(&v)) return dt->day;
    // Other kinds, a timestamp among them, count as 0.
    return 0;
}

std::int32_t dayOf(const paradox::Value& v)
{
    if (const auto* d = std::get_if<paradox::Date>(&v))
        return d->day;
    if (const auto* t = std::get_if<paradox::Timestamp>(&v))
        if (std::isfinite(t->ms) && std::fabs(t->ms) < 1e15)
            return static_cast<std::int32_t>(std::floor(t->ms / 86400000.0));
    return 0;
}

bool StoredRow::isBlank(int field) const
{
    return m_store.isBlankIn(m_record, column(field));
}

std::string StoredRow::text(int field) const
{
    return paradox::valueText(m_store.valueIn(m_record, column(field)));
}

double StoredRow::number(int field) const
{
    return numberOf(m_store.valueIn(m_record, column(field)));
}

bool StoredRow::flag(int field) const
{
    // Logical fields are one byte: read it without building a value.
    if (m_fields[static_cast<std::size_t>(field)]->storedType() == paradox::FieldType::Logical)
        return paradox::decodeLogical(m_record[m_store.fields()[column(field)].offset]).value_or(false);
    return numberOf(m_store.valueIn(m_record, column(field))) != 0;
}

std::int32_t StoredRow::day(int field) const
{
    return dayOf(m_store.valueIn(m_record, column(field)));
}

} // namespace engine
