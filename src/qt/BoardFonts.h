#pragma once

#include <QFont>
#include <QString>

namespace widgets {

// The board's fonts. Tahoma and MS Sans Serif are used where the system has
// them; otherwise the metric-close faces of Wine's fonts are loaded from
// their files; otherwise a sans-serif face stands in. Sizes are character
// heights in pixels.
QFont boardFont(const QString& family, int pixelHeight, bool bold);

// Which face a request was answered with ("Tahoma (Wine)", "DejaVu Sans", ...).
QString faceDescription(const QFont& font);

} // namespace widgets
