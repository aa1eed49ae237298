#pragma once

#include <string>
#include <string_view>

namespace board {

// Tabs in UTF-8 text widened with spaces to the next multiple of eight
// characters, counting characters, not bytes.
std::string expandTabs(std::string_view utf8);

} // namespace board
