#include "FieldEscape.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jobdb {

namespace {

constexpr std::array<bool, 256> kNeedsEscape = [] {
    std::array<bool, 256> t{};
    t['\t'] = t['\n'] = t['\r'] = t['\\'] = true;
    return t;
}();

bool needsEscape(char c)
{
    return kNeedsEscape[static_cast<unsigned char>(c)];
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
// text has nothing to escape, so where the processor has SSE2 it is looked at
// sixteen bytes at a time, and a text at least that long ends with the run
// of its last sixteen, which may overlap the one before; shorter ones, and
// all text elsewhere, byte by byte.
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
    const std::size_t i = nextEscape(out.data(), from, out.size());
    if (i == out.size())
        return;
    // The rest is copied aside and written back run by run, each escape
    // between, into room for the worst case (every byte escaped); what is
    // left over is cut off at the end.
    scratch.assign(out, i, std::string::npos);
    const char* s = scratch.data();
    const std::size_t n = scratch.size();
    out.resize(i + 2 * n);
    char* w = out.data() + i;
    for (std::size_t at = 0; at < n;) {
        const std::size_t next = nextEscape(s, at + 1, n);
        *w++ = '\\';
        *w++ = escapeLetter(s[at]);
        std::memcpy(w, s + at + 1, next - at - 1);
        w += next - at - 1;
        at = next;
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
}

std::string escapeField(const std::string& text)
{
    std::string out = text;
    std::string scratch;
    escapeTail(out, 0, scratch);
    return out;
}

} // namespace jobdb
