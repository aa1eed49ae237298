/*
 * Loads the access key and compares it with what a request gives. fromFile() trims the file's
 * first line and throws unless the rest can stand in a cookie and a header; matches() leaves the
 * comparison to equalInConstantTime().
 */
#include "AccessKey.h"

#include <fstream>
#include <stdexcept>

namespace web {

bool equalInConstantTime(std::string_view a, std::string_view b)
{
    // Every byte of the longer text is looked at; a difference in length
    // counts as a difference.
    const std::size_t n = a.size() > b.size() ? a.size() : b.size();
    // The length needs its own flag because the shorter text is padded with zeros below: "ab" and
    // "ab" plus a zero byte would otherwise come out equal.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
        const unsigned y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
        // Differences are gathered rather than returned at once, so the loop runs n times wherever
        // they lie.
        difference |= x ^ y;
    }
    return difference == 0;
}

bool AccessKey::matches(std::string_view given) const
{
    return equalInConstantTime(m_key, given);
}

AccessKey AccessKey::fromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("The key file " + path + " cannot be read");
    std::string line;
    std::getline(in, line);
    // getline() stops at '\n' and leaves the '\r' of a Windows line end, so that counts as a blank
    // too. A blank inside the key is not trimmed and is refused below.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!line.empty() && blank(line.back()))
        line.pop_back();
    std::size_t start = 0;
    while (start < line.size() && blank(line[start]))
        ++start;
    line.erase(0, start);
    if (line.empty())
        throw std::runtime_error("The key file " + path + " holds no key on its first line");
    // The key travels in a cookie and a header: only visible ASCII.
    for (const char c : line)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f || c == ';' || c == ',')
            throw std::runtime_error("The key in " + path
                                     + " may hold only visible ASCII characters other than ';' and ','");
    return AccessKey(line);
}

} // namespace web
