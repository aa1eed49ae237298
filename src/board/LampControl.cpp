#include "LampControl.h"

#include "AsciiCase.h"
#include "Field.h"

#include <string_view>

namespace board {

namespace {

bool listed(std::string_view text, std::string_view list)
{
    for (;;) {
        const std::size_t semicolon = list.find(';');
        if (text::equalsIgnoringAsciiCase(text, list.substr(0, semicolon)))
            return true;
        if (semicolon == std::string_view::npos)
            return false;
        list.remove_prefix(semicolon + 1);
    }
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
    if (listed(text, valueChecked))
        return State::Checked;
    if (listed(text, valueUnchecked))
        return State::Unchecked;
    return nullAndBlankState;
}

} // namespace board
