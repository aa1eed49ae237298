#pragma once

#include <string>
#include <string_view>

namespace jobdb {

// Makes `bytes` the whole of the file `path` (UTF-8), its folder made when
// missing: they are written to a new file beside it, which then takes the
// old one's place in one step, so that a write that fails half-way leaves
// the file as it was and no reader ever sees half of it. A link is followed:
// the file it names is the one replaced. The new file keeps the old one's
// permissions. Throws std::runtime_error saying what failed.
void replaceFile(const std::string& path, std::string_view bytes);

} // namespace jobdb
