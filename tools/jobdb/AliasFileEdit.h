#pragma once

#include "LineEnd.h"

#include <optional>
#include <string>
#include <string_view>

namespace jobdb {

// How a new alias file ends its lines.
inline constexpr std::string_view kNewAliasFileLineEnd = kPlatformLineEnd;

// An alias file's text with one alias's folder set.
struct EditedAliasFile {
    std::string text;
    bool changed = false; // false when the text already said so, byte for byte
};

// Sets the folder (Path=) of the alias `alias` in the text of an alias file,
// read as the board reads it (engine::IniFile: section and key names in any
// letter case, ';' and '#' comments, an optional UTF-8 byte-order mark).
// Every other line stays as it is, byte for byte, whatever its encoding:
//   - each Path line of the alias's section gets `path` as its value, the
//     key and the blanks around '=' kept; a section without one gets
//     "Path=..." after its last key;
//   - a section without a driver gets "Driver=PARADOX" there too (a Driver
//     line with no value gets PARADOX);
//   - a text without the section gets "[alias]", "Driver=PARADOX" and
//     "Path=..." at its end, after a line end if it has none there.
// Added lines end the way the text's first line ends, or with `newFileLineEnd`
// in a text without a line end. `path` must pass aliasPathProblem().
EditedAliasFile setAliasPath(std::string_view text, std::string_view alias, std::string_view path,
                             std::string_view newFileLineEnd);

// Why `path` cannot be an alias's folder in the file, in a few words ("holds
// a line break"), or nothing when it can: the file keeps one value per line
// and drops the blanks at a value's ends.
std::optional<std::string> aliasPathProblem(std::string_view path);

} // namespace jobdb
