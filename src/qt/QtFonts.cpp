/*
 * Answers font specs with Qt fonts and text sizes from one list of entries. remember() puts a
 * caller's QFont there; entry() looks a spec up and, on a miss, builds the font, measures it and
 * keeps it for the next call.
 */
#include "QtFonts.h"

#include "BoardFonts.h"

#include <QString>

namespace widgets {

board::FontSpec QtFonts::remember(const QFont& font)
{
    const board::FontSpec spec{font.family().toStdString(), font.pixelSize(), font.bold(), font.strikeOut()};
    for (Entry& e : m_entries)
        if (e.spec == spec) {
            // Overwritten in place, so a reference handed out earlier by font() stays valid and
            // shows the new font.
            e.font = font;
            e.metrics = QFontMetrics(font);
            return spec;
        }
    m_entries.push_back({spec, font, QFontMetrics(font)});
    return spec;
}

const QtFonts::Entry& QtFonts::entry(const board::FontSpec& spec) const
{
    for (const Entry& e : m_entries)
        if (e.spec == spec)
            return e;
    QFont font;
    if (spec.strikeOut) {
        // The same face as the font without the line.
        board::FontSpec plain = spec;
        plain.strikeOut = false;
        // This goes one level deep at most, as the plain spec has no strike-out. It may add the
        // plain entry first; growing the deque at its end leaves references to older entries
        // valid.
        font = entry(plain).font;
    } else if (spec.family.empty()) {
        font.setBold(spec.bold);
    } else {
        font = widgets::boardFont(QString::fromStdString(spec.family), spec.pixelHeight, spec.bold);
    }
    font.setStrikeOut(spec.strikeOut);
    m_entries.push_back({spec, font, QFontMetrics(font)});
    return m_entries.back();
}

const QFont& QtFonts::font(const board::FontSpec& spec) const
{
    return entry(spec).font;
}

int QtFonts::height(const board::FontSpec& font) const
{
    return entry(font).metrics.height();
}

int QtFonts::advance(const board::FontSpec& font, std::string_view utf8) const
{
    return entry(font).metrics.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

} // namespace widgets
