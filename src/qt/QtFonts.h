#pragma once

#include "Font.h"

#include <QFont>
#include <QFontMetrics>

#include <deque>

namespace widgets {

// The faces that answer the board's fonts here, and how big text comes out
// in them. A font given as a QFont is kept as it is; any other is chosen by
// boardFont.
class QtFonts final : public board::FontMetrics {
public:
    // The spec of `font`, which font() gives back from then on.
    board::FontSpec remember(const QFont& font);
    const QFont& font(const board::FontSpec& spec) const;

    int height(const board::FontSpec& font) const override;
    int advance(const board::FontSpec& font, std::string_view utf8) const override;

private:
    struct Entry {
        board::FontSpec spec;
        QFont font;
        QFontMetrics metrics;
    };
    const Entry& entry(const board::FontSpec& spec) const;
    mutable std::deque<Entry> m_entries; // a handful: two faces, struck or not; kept in place
};

} // namespace widgets
