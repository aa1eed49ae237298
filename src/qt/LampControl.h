#pragma once

#include <QString>
#include <QWidget>

namespace engine {
class Field;
class DataSource;
}

namespace widgets {

class LampImages;

// A check box that draws a field as a lamp. On the board it is never shown
// as a control of its own: the grid paints its lamps in the cells of the
// field's column.
class LampControl : public QWidget {
public:
    LampControl(const QString& name, QWidget* parent);

    enum class State { Unchecked, Checked };

    QString valueChecked = QStringLiteral("True");
    QString valueUnchecked = QStringLiteral("False");
    State nullAndBlankState = State::Unchecked;
    const LampImages* images = nullptr;
    QString dataField;                  // the design's own binding, replaced by the grid's
    engine::DataSource* dataSource = nullptr;

    void bind(engine::DataSource* source, engine::Field* field);
    engine::Field* field() const { return m_field; }
    // The state for the row its table is reading now.
    State state() const;

private:
    engine::Field* m_field = nullptr;
};

} // namespace widgets
