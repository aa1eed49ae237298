#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace paradox {

// Converts text between a table's code page and UTF-8.
//
// Single-byte code pages we carry tables for convert every byte. For any other
// code page number, text that is plain ASCII still converts (that is all many
// such tables hold); the first byte above 0x7F raises UnknownCodePage naming
// the number, so no table is ever shown as guessed characters.
class CodePage {
public:
    // The code page a header names. Level 3 tables name none: they are read as
    // 437, the DOS default. Code page 0 with the "BLROM800" sort order is HP
    // Roman-8.
    static CodePage forTable(std::uint16_t number, bool hasNumber, std::string_view sortOrderName);
    static CodePage byNumber(std::uint16_t number);

    std::uint16_t number() const { return m_number; }
    bool isKnown() const { return m_table != nullptr; }
    std::string label() const; // "437", "Roman-8", ...

    // Appends the UTF-8 form of bytes to out. `file` names the table in errors.
    void appendUtf8(std::string& out, std::span<const std::uint8_t> bytes, const std::string& file) const;
    std::string toUtf8(std::span<const std::uint8_t> bytes, const std::string& file) const;

    // The reverse, for writing: nullopt when a character has no byte here.
    std::optional<std::string> fromUtf8(std::string_view utf8) const;

private:
    CodePage(std::uint16_t number, const char16_t* table, bool roman8)
        : m_number(number), m_table(table), m_roman8(roman8) {}
    std::uint16_t m_number;
    const char16_t* m_table; // 128 entries for 0x80..0xFF, or null
    bool m_roman8;
};

void appendUtf8CodePoint(std::string& out, char32_t cp);

} // namespace paradox
