#include "CapturedOutput.h"

namespace jobdb {

std::string CapturedOutput::text() const
{
    const std::lock_guard lock(m_mutex);
    return m_text;
}

// Without a buffer of its own every write arrives here, at once.
CapturedOutput::int_type CapturedOutput::overflow(int_type c)
{
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        const std::lock_guard lock(m_mutex);
        m_text += traits_type::to_char_type(c);
    }
    return traits_type::not_eof(c);
}

std::streamsize CapturedOutput::xsputn(const char* s, std::streamsize n)
{
    const std::lock_guard lock(m_mutex);
    m_text.append(s, static_cast<std::size_t>(n));
    return n;
}

} // namespace jobdb
