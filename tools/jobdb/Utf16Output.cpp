/*
 * Converts captured UTF-8 output to UTF-16LE and writes it to a file in one go. Both the normal
 * end of a command and the watchdog's giving up go through writeUtf16File, which rewrites the file
 * whole. The conversion does not fail on malformed input: it substitutes a replacement character
 * and carries on.
 */
#include "Utf16Output.h"

#include "NativePath.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>

namespace jobdb {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void putUnit(std::string& out, unsigned unit)
{
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

void putCodePoint(std::string& out, char32_t c)
{
    if (c < 0x10000) {
        putUnit(out, static_cast<unsigned>(c));
    } else {
        // A surrogate pair: U+1F600 leaves 0xF600, whose upper bits give 0xD83D and whose lower
        // ten give 0xDE00.
        const auto v = static_cast<unsigned>(c - 0x10000);
        putUnit(out, 0xD800 + (v >> 10));
        putUnit(out, 0xDC00 + (v & 0x3FF));
    }
}

// The code point of the well-formed sequence at `at`, and its length; a
// length of 0 when there is none.
std::pair<char32_t, std::size_t> decodeAt(std::string_view s, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned lead = byte(at);
    std::size_t length;
    char32_t c, least;
    if (lead < 0x80)
        return {lead, 1};
    // Starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, c = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, c = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, c = lead & 0x07, least = 0x10000;
    else
        return {0, 0};
    if (s.size() - at < length)
        return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Refuses overlong forms such as E0 80 80, values past the Unicode range and encoded
    // surrogates.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, length};
}

} // namespace

std::string utf16LittleEndian(std::string_view utf8, std::string_view lineEnd)
{
    std::string out;
    out.reserve(2 + utf8.size() * 2);
    putCodePoint(out, 0xFEFF);
    for (std::size_t at = 0; at < utf8.size();) {
        if (utf8[at] == '\n' && (at == 0 || utf8[at - 1] != '\r')) {
            for (const char c : lineEnd)
                putUnit(out, static_cast<unsigned char>(c));
            ++at;
            continue;
        }
        const auto [c, length] = decodeAt(utf8, at);
        putCodePoint(out, length ? c : kReplacement);
        // After a bad byte only that byte is skipped, so E2 82 41 becomes two replacements and an
        // "A".
        at += length ? length : 1;
    }
    return out;
}

void writeUtf16File(const std::string& path, std::string_view utf8)
{
    const std::string bytes = utf16LittleEndian(utf8, kUtf16LineEnd);
    std::ofstream out(paradox::pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test below also sees a write that fails only
    // then.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void Utf16OutputFile::write() const
{
    writeUtf16File(m_path, m_captured.text());
}

void Utf16OutputFile::writeGivingUp(const std::string& message) const
{
    try {
        writeUtf16File(m_path, m_captured.text() + message);
    } catch (const std::exception&) {
        // The process is about to end, so standard error is the last place left for the message.
        std::fputs(message.c_str(), stderr);
        std::fflush(stderr);
    }
}

ReadWatchdog::GiveUp Utf16OutputFile::giveUp(std::chrono::milliseconds limit) const
{
    return ReadWatchdog::exitSaying(limit, [this](const std::string& message) { writeGivingUp(message); });
}

} // namespace jobdb
