#include "FieldEscape.h"

#include <cstdint>
#include <cstring>

namespace jobdb {

namespace {

bool needsEscape(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == '\\';
}

// Whether any of the eight bytes of `w` needs escaping: a byte equal to c
// becomes a zero byte of w ^ (c in every byte), and a word has a zero byte
// exactly when (v - 0x01..01) & ~v & 0x80..80 is not zero.
bool anyNeedsEscape(std::uint64_t w)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    return (hasZero(w ^ (ones * '\t')) | hasZero(w ^ (ones * '\n')) | hasZero(w ^ (ones * '\r'))
            | hasZero(w ^ (ones * '\\')))
        != 0;
}

// The first byte at or after `i` that needs escaping, or the end. Text is
// looked at eight bytes at a time: nearly all of it has nothing to escape.
std::size_t nextEscape(const char* s, std::size_t i, std::size_t n)
{
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (anyNeedsEscape(w))
            break;
    }
    for (; i < n; ++i)
        if (needsEscape(s[i]))
            return i;
    return n;
}

char escapeLetter(char c)
{
    switch (c) {
    case '\t': return 't';
    case '\n': return 'n';
    case '\r': return 'r';
    default: return c;
    }
}

} // namespace

void escapeTail(std::string& out, std::size_t from, std::string& scratch)
{
    std::size_t i = nextEscape(out.data(), from, out.size());
    if (i == out.size())
        return;
    // The rest is copied aside and put back run by run, each escape between.
    scratch.assign(out, i, std::string::npos);
    out.resize(i);
    const char* s = scratch.data();
    const std::size_t n = scratch.size();
    for (std::size_t at = 0; at < n;) {
        const std::size_t next = nextEscape(s, at + 1, n);
        out += '\\';
        out += escapeLetter(s[at]);
        out.append(s + at + 1, next - at - 1);
        at = next;
    }
}

std::string escapeField(const std::string& text)
{
    std::string out = text;
    std::string scratch;
    escapeTail(out, 0, scratch);
    return out;
}

} // namespace jobdb
