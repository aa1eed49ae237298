/*
 * Converts single-byte text to UTF-8 and back through tables of 128 characters, one for each byte
 * from 0x80 up. The factories pick the table by number, and a number without one gives an object
 * with a null table rather than an error. ASCII bypasses the table both ways, so the lack of one
 * shows only at the first other character: appendUtf8 then throws, while fromUtf8 returns nullopt.
 */
#include "CodePage.h"

#include "AsciiCase.h"
#include "ParadoxError.h"

#include <cstring>

namespace paradox {

namespace {
#include "CodePageTables.inc"

struct Entry {
    std::uint16_t number;
    const char16_t* table;
};

// A page listed here needs a table with all 128 entries, since the conversions index it without a
// further check.
constexpr Entry kPages[] = {
    {437, kCp437},   {737, kCp737},   {850, kCp850},   {852, kCp852},   {857, kCp857},
    {860, kCp860},   {861, kCp861},   {863, kCp863},   {865, kCp865},   {866, kCp866},
    {1250, kCp1250}, {1251, kCp1251}, {1252, kCp1252}, {1253, kCp1253}, {1254, kCp1254},
    {1257, kCp1257},
};

const char16_t* tableFor(std::uint16_t number)
{
    for (const auto& e : kPages)
        if (e.number == number)
            return e.table;
    return nullptr;
}

} // namespace

// The first byte's high bits tell the length, and each later byte carries six bits under 0x80.
// U+00E9 gives C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29. U+20AC takes the three-byte
// branch and gives E2 82 AC.
void appendUtf8CodePoint(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

CodePage CodePage::forTable(std::uint16_t number, bool hasNumber, std::string_view sortOrderName)
{
    if (!hasNumber)
        return byNumber(437);
    // Both conditions are needed: number 0 with another sort order goes on to byNumber, finds no
    // table and converts ASCII only.
    if (number == 0 && text::equalsIgnoringAsciiCase(sortOrderName, "BLROM800"))
        return CodePage(0, kRoman8, true);
    return byNumber(number);
}

CodePage CodePage::byNumber(std::uint16_t number)
{
    return CodePage(number, tableFor(number), false);
}

std::string CodePage::label() const
{
    if (m_roman8)
        return "Roman-8";
    return std::to_string(m_number);
}

void CodePage::appendUtf8(std::string& out, std::span<const std::uint8_t> bytes,
                          const std::string& file) const
{
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Runs of ASCII, nearly all text, go across as they are; the run's
        // end is looked for eight bytes at a time.
        std::size_t end = i;
        // The mask tests the top bit of eight bytes at once, so byte order does not matter. It
        // only tells that a high byte is among them; the loop below finds which, and also covers
        // the last bytes short of a full word.
        for (; end + 8 <= n; end += 8) {
            std::uint64_t w;
            std::memcpy(&w, bytes.data() + end, 8);
            if (w & 0x8080808080808080u)
                break;
        }
        while (end < n && bytes[end] < 0x80)
            ++end;
        out.append(reinterpret_cast<const char*>(bytes.data()) + i, end - i);
        if (end == n)
            break;
        // The byte at end is above 0x7F and is converted alone; the loop's own increment then
        // steps past it. Byte 0x82 reads entry 2. If there is no table, the ASCII before it has
        // already been appended to out when the error is thrown.
        i = end;
        if (m_table) {
            appendUtf8CodePoint(out, m_table[bytes[i] - 0x80]);
        } else {
            throw ParadoxError(ErrorKind::UnknownCodePage, file,
                               "text in code page " + std::to_string(m_number)
                                   + ", which this reader cannot convert");
        }
    }
}

std::string CodePage::toUtf8(std::span<const std::uint8_t> bytes, const std::string& file) const
{
    std::string out;
    // Exact for ASCII; other characters take two or three bytes, so the string may still grow.
    out.reserve(bytes.size());
    appendUtf8(out, bytes, file);
    return out;
}

std::optional<std::string> CodePage::fromUtf8(std::string_view utf8) const
{
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        std::size_t len = 0;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        else return std::nullopt;
        // A sequence cut off by the end of the text fails the whole conversion; no partial result
        // is returned.
        if (i + len > utf8.size())
            return std::nullopt;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (cc & 0x3F);
        }
        i += len;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        if (!m_table)
            return std::nullopt;
        bool found = false;
        // The table is searched backwards from character to byte, and the lowest byte wins if a
        // character occurs twice. Entries are 16 bits wide, so a character above U+FFFF matches
        // none and gives nullopt.
        for (int k = 0; k < 128; ++k) {
            if (m_table[k] == cp) {
                out.push_back(static_cast<char>(0x80 + k));
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return out;
}

} // namespace paradox
