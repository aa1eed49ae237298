#include "AliasFileEdit.h"

#include "AsciiCase.h"
#include "IniFile.h"

#include <algorithm>
#include <vector>

namespace jobdb {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// One line of the text: its bytes without the '\n' (a '\r' before it
// stays), and whether a '\n' ends it (the last line may have none).
struct Line {
    std::string_view bytes;
    bool ended = false;
};

std::vector<Line> linesOf(std::string_view text)
{
    std::vector<Line> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t eol = text.find('\n', at);
        const std::size_t end = eol == std::string_view::npos ? text.size() : eol;
        lines.push_back({text.substr(at, end - at), eol != std::string_view::npos});
        at = end + 1;
    }
    return lines;
}

// The line with its value (what follows '=' and the blanks after it) made
// `value`; the key, the blanks before the value and a '\r' before the line's
// '\n' stay.
std::string withValue(std::string_view line, std::string_view value)
{
    const bool cr = !line.empty() && line.back() == '\r';
    std::size_t start = line.find('=') + 1;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    std::string out(line.substr(0, start));
    out += value;
    if (cr)
        out += '\r';
    return out;
}

} // namespace

EditedAliasFile setAliasPath(std::string_view text, std::string_view alias, std::string_view path,
                             std::string_view newFileLineEnd)
{
    const std::size_t firstEol = text.find('\n');
    const std::string lineEnd = firstEol == std::string_view::npos ? std::string(newFileLineEnd)
        : firstEol > 0 && text[firstEol - 1] == '\r'                ? std::string("\r\n")
                                                                    : std::string("\n");
    const bool mark = text.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    const std::size_t bodyStart = mark ? kByteOrderMark.size() : 0;
    const std::vector<Line> lines = linesOf(text.substr(bodyStart));

    // Where the alias's lines are, each line read by the alias file reader's
    // own rule: its headers, and the keys within the alias's section(s).
    bool inAlias = false;
    std::optional<std::size_t> lastHeader, lastKey, lastDriver;
    std::vector<std::size_t> paths;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const engine::IniFile::Line line = engine::IniFile::readLine(lines[i].bytes);
        if (line.kind == engine::IniFile::Line::Kind::Section) {
            inAlias = text::equalsIgnoringAsciiCase(line.name, alias);
            if (inAlias)
                lastHeader = i;
            continue;
        }
        if (!inAlias || line.kind != engine::IniFile::Line::Kind::Key)
            continue;
        lastKey = i;
        if (text::equalsIgnoringAsciiCase(line.name, "Path"))
            paths.push_back(i);
        else if (text::equalsIgnoringAsciiCase(line.name, "Driver"))
            lastDriver = i;
    }

    std::string out(text.substr(0, bodyStart));
    if (!lastHeader) {
        out.append(text.substr(bodyStart));
        if (!lines.empty() && !lines.back().ended)
            out += lineEnd;
        out += "[" + std::string(alias) + "]" + lineEnd + "Driver=PARADOX" + lineEnd + "Path=" + std::string(path)
            + lineEnd;
        return {out, out != text};
    }

    const auto valueOf = [&](std::size_t i) { return trim(lines[i].bytes.substr(lines[i].bytes.find('=') + 1)); };
    const bool emptyDriver = lastDriver && valueOf(*lastDriver).empty();
    // Lines the section lacks go after its last key.
    const std::size_t anchor = lastKey ? *lastKey : *lastHeader;
    std::string added;
    if (!lastDriver)
        added += "Driver=PARADOX" + lineEnd;
    if (paths.empty())
        added += "Path=" + std::string(path) + lineEnd;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const bool isPath = std::find(paths.begin(), paths.end(), i) != paths.end();
        if (isPath)
            out += withValue(line.bytes, path);
        else if (emptyDriver && i == *lastDriver)
            out += withValue(line.bytes, "PARADOX");
        else
            out.append(line.bytes);
        if (line.ended || (i == anchor && !added.empty()))
            out += line.ended ? "\n" : lineEnd;
        if (i == anchor)
            out += added;
    }
    return {out, out != text};
}

std::optional<std::string> aliasPathProblem(std::string_view path)
{
    if (path.empty())
        return "is empty";
    if (path.find_first_of("\r\n") != std::string_view::npos)
        return "holds a line break";
    if (path.find('\0') != std::string_view::npos)
        return "holds a NUL character";
    if (blank(path.front()) || blank(path.back()))
        return "begins or ends with a blank, which the alias file drops";
    return std::nullopt;
}

} // namespace jobdb
