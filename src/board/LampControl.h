#pragma once

#include <string>

namespace engine {
class Field;
class DataSource;
}

namespace board {

class LampImages;

// A check box that draws a field as a lamp. On the board it is never shown
// as a control of its own: the grid paints its lamps in the cells of the
// field's column.
class LampControl {
public:
    explicit LampControl(std::string name) : m_name(std::move(name)) {}

    enum class State { Unchecked, Checked };

    // Texts that mean checked or unchecked, each a list split by ';' and
    // compared without regard to ASCII case; a logical field needs none.
    std::string valueChecked = "True";
    std::string valueUnchecked = "False";
    State nullAndBlankState = State::Unchecked;
    const LampImages* images = nullptr;
    std::string dataField;              // the design's own binding, replaced by the grid's
    engine::DataSource* dataSource = nullptr;

    const std::string& name() const { return m_name; }
    void bind(engine::DataSource* source, engine::Field* field);
    engine::Field* field() const { return m_field; }
    // The state for the row its table is reading now.
    State state() const;

private:
    std::string m_name;
    engine::Field* m_field = nullptr;
};

} // namespace board
