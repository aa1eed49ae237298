/*
 * Reads a bound field's current value as lamp on or off, by its logical value or by word lists.
 */
#include "LampControl.h"

#include "AsciiCase.h"
#include "Field.h"
#include "Split.h"

#include <string_view>

namespace board {

namespace {

bool listed(std::string_view value, std::string_view list)
{
    for (const std::string_view entry : text::splitOn(list, ';'))
        if (text::equalsIgnoringAsciiCase(value, entry))
            return true;
    return false;
}

} // namespace

void LampControl::bind(engine::DataSource* source, engine::Field* field)
{
    dataSource = source;
    m_field = field;
}

LampControl::State LampControl::state() const
{
    if (!m_field || m_field->isNull())
        return nullAndBlankState;
    if (m_field->kind() == engine::DeclaredKind::Logical)
        return m_field->asBoolean() ? State::Checked : State::Unchecked;
    const std::string text = m_field->asString();
    // The checked list is asked first, so a text in both lists means checked.
    if (listed(text, valueChecked))
        return State::Checked;
    if (listed(text, valueUnchecked))
        return State::Unchecked;
    // A text in neither list counts like a null field.
    return nullAndBlankState;
}

} // namespace board
