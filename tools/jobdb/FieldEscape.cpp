#include "FieldEscape.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

std::uint64_t wordAt(const char* s, std::size_t i)
{
    std::uint64_t w;
    std::memcpy(&w, s + i, 8);
    return w;
}

#if defined(__SSE2__)
// Where in the sixteen bytes at p the first byte to escape lies, as a bit
// mask of them; 0 when none.
unsigned escapesIn16(const char* p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The first byte at or after `i` that needs escaping, or the end. Nearly all
// text has nothing to escape, so it is looked at sixteen bytes at a time where
// the processor can (eight elsewhere); a text at least that long ends with
// the run of its last bytes, which may overlap the one before.
std::size_t nextEscape(const char* s, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    if (n - i >= 16) {
        for (; i + 16 <= n; i += 16)
            if (const unsigned m = escapesIn16(s + i))
                return i + static_cast<std::size_t>(std::countr_zero(m));
        if (i == n)
            return n;
        const std::size_t last = n - 16; // overlaps bytes already seen clean
        const unsigned m = escapesIn16(s + last);
        return m ? last + static_cast<std::size_t>(std::countr_zero(m)) : n;
    }
#endif
    if (n - i >= 8) {
        for (; i + 8 <= n; i += 8)
            if (anyNeedsEscape(wordAt(s, i)))
                break;
        if (i + 8 > n && (i == n || !anyNeedsEscape(wordAt(s, n - 8))))
            return n;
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
