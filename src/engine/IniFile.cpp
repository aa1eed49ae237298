/*
 * Turns INI text into sections of keys and values and answers lookups in them. parse cuts the text
 * at newlines and hands the pieces to readLine, which judges a line without knowing what came
 * before; parse keeps track of the current section. Names are upper-cased both when stored and
 * when looked up, and the two sides must go on folding alike.
 */
#include "IniFile.h"

#include "AsciiCase.h"

#include <algorithm>

namespace engine {

namespace {

std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

} // namespace

IniFile::Line IniFile::readLine(std::string_view text)
{
    // Trimming also drops the '\r' of a Windows line end. The name and value returned are views
    // into the caller's text and last no longer than it.
    const std::string_view line = trim(text);
    if (line.empty() || line.front() == ';' || line.front() == '#')
        return {};
    if (line.front() == '[') {
        const auto close = line.find(']');
        if (close == std::string_view::npos)
            return {};
        return {Line::Kind::Section, trim(line.substr(1, close - 1)), {}};
    }
    // The first '=' splits, so a=b=c gives key a with value b=c.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return {};
    return {Line::Kind::Key, trim(line.substr(0, eq)), trim(line.substr(eq + 1))};
}

IniFile IniFile::parse(std::string_view text)
{
    IniFile ini;
    std::string current;
    bool inSection = false;
    // A byte-order mark is what Notepad puts first; it is not part of a name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty()) {
        const auto eol = text.find('\n');
        const Line line = readLine(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (line.kind == Line::Kind::Section) {
            current = text::asciiUpperCopy(line.name);
            // Creates the section even if no key follows, so hasSection finds it; a header that
            // comes again adds to the same section.
            ini.m_sections[current];
            inSection = true;
        } else if (line.kind == Line::Kind::Key && inSection) {
            // A repeated key keeps its last value.
            ini.m_sections[current][text::asciiUpperCopy(line.name)] = std::string(line.value);
        }
    }
    return ini;
}

bool IniFile::hasSection(std::string_view section) const
{
    return m_sections.count(text::asciiUpperCopy(section)) != 0;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    const auto s = m_sections.find(text::asciiUpperCopy(section));
    if (s == m_sections.end())
        return std::nullopt;
    const auto k = s->second.find(text::asciiUpperCopy(key));
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

std::map<std::string, std::string> IniFile::section(std::string_view section) const
{
    const auto s = m_sections.find(text::asciiUpperCopy(section));
    return s == m_sections.end() ? std::map<std::string, std::string>{} : s->second;
}

} // namespace engine
