#pragma once

#include <cstddef>
#include <string>

namespace jobdb {

// Tab-separated text: tab, line feed, carriage return and backslash escaped
// as \t \n \r \\.
std::string escapeField(const std::string& text);

// Escapes, in place, what was appended to `out` from `from` on. `scratch` is
// work space the caller keeps, so a dump of many values allocates nothing
// per value.
void escapeTail(std::string& out, std::size_t from, std::string& scratch);

} // namespace jobdb
