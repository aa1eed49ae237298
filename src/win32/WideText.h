#pragma once

#include <string>
#include <string_view>

namespace win32 {

// Windows' UTF-16 text and the board's UTF-8, both ways. Bytes that are not
// UTF-8 come out as U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

} // namespace win32
