#pragma once

#include "Bitmap.h"
#include "Colour.h"
#include "Geometry.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace widgets {

// The board core's types as Qt draws them, and back.

using enum board::SystemRole;
using board::clBlueValue;
using board::clSilverValue;

inline QColor toQColor(board::Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

inline QColor systemQColour(int role)
{
    return toQColor(board::systemColour(role));
}

inline QColor qColourOf(std::int32_t value)
{
    return toQColor(board::colourOf(value));
}

// The bitmap's own pixels, not copied: the image must not outlive it.
inline QImage imageView(const board::Bitmap& bitmap)
{
    return QImage(reinterpret_cast<const uchar*>(bitmap.argb.data()), bitmap.width, bitmap.height,
                  static_cast<qsizetype>(bitmap.width) * 4, QImage::Format_ARGB32);
}

// A copy, so the image may outlive the bitmap.
inline QImage toQImage(const board::Bitmap& bitmap)
{
    return imageView(bitmap).copy();
}

inline QRect toQRect(const board::Rect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

inline board::Rect toRect(const QRect& r)
{
    return {r.left(), r.top(), r.width(), r.height()};
}

inline std::vector<std::string> toStrings(const QStringList& list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

inline QStringList toQStringList(const std::vector<std::string>& list)
{
    QStringList out;
    for (const std::string& s : list)
        out.push_back(QString::fromStdString(s));
    return out;
}

} // namespace widgets
