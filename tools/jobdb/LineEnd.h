#pragma once

#include <string_view>

namespace jobdb {

// How the text files jobdb writes end their lines: CR LF on Windows, as
// Notepad and the programs there read them.
#ifdef _WIN32
inline constexpr std::string_view kPlatformLineEnd = "\r\n";
#else
inline constexpr std::string_view kPlatformLineEnd = "\n";
#endif

} // namespace jobdb
