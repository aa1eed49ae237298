#pragma once

#include <QString>

class QFontMetrics;

namespace engine {
class Field;
}

namespace widgets {

// The texts the grid draws: a field's value as a cell shows it, and a title
// cut to fit its cell.

// A date in the short date format of the system's locale; anything else as
// its field gives it; empty for a blank value or no field.
QString cellText(const engine::Field* field);

// A title too long for its cell ends in "...".
QString elide(const QString& text, const QFontMetrics& fm, int width);

} // namespace widgets
