/*
 * Turns the bound field's value into a lamp state. bind() only stores the source and field, and
 * state() reads the field afresh on each call.
 */
#include "LampControl.h"

#include "Field.h"

namespace widgets {

LampControl::LampControl(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    hide();
}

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
    const QString text = QString::fromStdString(m_field->asString());
    // The checked texts are tried first, so a text in both lists is Checked. With "Yes;True", the
    // field text "true" matches the second part; blanks around a part count.
    for (const QString& v : valueChecked.split(QLatin1Char(';')))
        if (text.compare(v, Qt::CaseInsensitive) == 0)
            return State::Checked;
    for (const QString& v : valueUnchecked.split(QLatin1Char(';')))
        if (text.compare(v, Qt::CaseInsensitive) == 0)
            return State::Unchecked;
    return nullAndBlankState;
}

} // namespace widgets
