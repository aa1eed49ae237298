#pragma once

#include "Font.h"

#include <windows.h>

#include <vector>

namespace win32 {

// The board's fonts as GDI fonts, made once each and kept, and their
// measures. Which face answers a family is GDI's choice: Tahoma and MS Sans
// Serif on Windows, wine's own faces under wine.
class GdiFonts final : public board::FontMetrics {
public:
    GdiFonts();
    ~GdiFonts() override;
    GdiFonts(const GdiFonts&) = delete;
    GdiFonts& operator=(const GdiFonts&) = delete;

    HFONT font(const board::FontSpec& spec) const;

    // board::FontMetrics.
    int height(const board::FontSpec& font) const override;
    int advance(const board::FontSpec& font, std::string_view utf8) const override;

    // The system's font for message boxes and dialogs.
    static board::FontSpec messageFont();

private:
    struct Entry {
        board::FontSpec spec;
        HFONT font;
        int height;
    };
    const Entry& entry(const board::FontSpec& spec) const;

    HDC m_measure;
    mutable std::vector<Entry> m_entries;
};

} // namespace win32
