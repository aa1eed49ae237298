/*
 * Turns a FontSpec into a GDI font and its measures. font, height and advance all go through
 * entry, which makes a font at the first request for a spec, measures it in the memory device
 * context and keeps both. The font handles stay owned here: a caller must not delete one, nor use
 * it once this object is gone.
 */
#include "GdiFonts.h"

#include "NativePath.h"

#include <algorithm>
#include <cwchar>

namespace win32 {

namespace {

LOGFONTW defaultGuiFont()
{
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    return lf;
}

} // namespace

GdiFonts::GdiFonts()
    : m_measure(CreateCompatibleDC(nullptr))
{
}

GdiFonts::~GdiFonts()
{
    // No cached font is still selected into m_measure here, since entry and advance each put the
    // old one back after measuring.
    for (const Entry& e : m_entries)
        DeleteObject(e.font);
    DeleteDC(m_measure);
}

// The reference points into a vector that grows, so it holds only until the next call that adds a
// font. The callers here copy the member they need at once.
const GdiFonts::Entry& GdiFonts::entry(const board::FontSpec& spec) const
{
    for (const Entry& e : m_entries)
        if (e.spec == spec)
            return e;
    // A family left empty is the system's own face, as a window's default font.
    LOGFONTW lf = defaultGuiFont();
    if (!spec.family.empty()) {
        const std::wstring face = paradox::wideFromUtf8(spec.family);
        // LF_FACESIZE is 32, so a longer name is cut to 31 characters and the terminator still
        // fits.
        const std::size_t n = std::min(face.size(), static_cast<std::size_t>(LF_FACESIZE - 1));
        std::wmemcpy(lf.lfFaceName, face.data(), n);
        lf.lfFaceName[n] = L'\0';
        lf.lfCharSet = DEFAULT_CHARSET;
    }
    if (spec.pixelHeight > 0)
        lf.lfHeight = -spec.pixelHeight; // the characters' height, leading left out
    lf.lfWidth = 0;
    lf.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FALSE;
    lf.lfUnderline = FALSE;
    lf.lfStrikeOut = spec.strikeOut ? TRUE : FALSE;
    // If no font can be made, the stock font is cached under this spec instead and creation is not
    // tried again. The destructor's DeleteObject does a stock object no harm.
    HFONT font = CreateFontIndirectW(&lf);
    if (!font)
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const HGDIOBJ old = SelectObject(m_measure, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(m_measure, &tm);
    SelectObject(m_measure, old);
    m_entries.push_back({spec, font, static_cast<int>(tm.tmHeight)});
    return m_entries.back();
}

HFONT GdiFonts::font(const board::FontSpec& spec) const
{
    return entry(spec).font;
}

int GdiFonts::height(const board::FontSpec& font) const
{
    return entry(font).height;
}

int GdiFonts::advance(const board::FontSpec& font, std::string_view utf8) const
{
    const std::wstring text = paradox::wideFromUtf8(utf8);
    if (text.empty())
        return 0;
    const HGDIOBJ old = SelectObject(m_measure, entry(font).font);
    SIZE size{};
    GetTextExtentPoint32W(m_measure, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(m_measure, old);
    return static_cast<int>(size.cx);
}

board::FontSpec GdiFonts::messageFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // These values stand when the system does not give its metrics.
    board::FontSpec spec{"Tahoma", 11, false, false};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        const LOGFONTW& lf = metrics.lfMessageFont;
        spec.family = paradox::utf8FromWide(lf.lfFaceName);
        // A character height comes as a negative number: -12 is kept as 12, and entry negates it
        // again for CreateFontIndirectW.
        spec.pixelHeight = lf.lfHeight < 0 ? static_cast<int>(-lf.lfHeight) : static_cast<int>(lf.lfHeight);
        spec.bold = lf.lfWeight >= FW_BOLD;
    }
    return spec;
}

} // namespace win32
