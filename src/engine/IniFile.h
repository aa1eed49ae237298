#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A parsed INI text: [Section] headers and Key=Value lines; ';' and '#'
// start comments. Section and key names match without regard to letter case;
// values are kept as written, blanks at both ends removed.
class IniFile {
public:
    static IniFile parse(std::string_view text);

    // One line as it is read: blank or a comment, a section's header (its
    // name, without the brackets), a key with its value (both trimmed), or
    // nothing that counts (a header without its ']', a line without '='
    // outside the rules).
    struct Line {
        enum class Kind { Ignored, Section, Key } kind = Kind::Ignored;
        std::string_view name;
        std::string_view value;
    };
    static Line readLine(std::string_view line);

    bool hasSection(std::string_view section) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // All keys of a section, upper-cased, with their values.
    std::map<std::string, std::string> section(std::string_view section) const;

private:
    std::map<std::string, std::map<std::string, std::string>> m_sections; // upper-cased names
};

} // namespace engine
