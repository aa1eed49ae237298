#pragma once

#include <cstddef>

namespace jobdb {

// Asks the system to back the 2 MiB-aligned stretches of a large buffer not
// yet touched with huge pages, so that filling it takes one page fault per
// 2 MiB instead of one per 4 KiB. Only advice: where the system has no such
// pages, or refuses, nothing changes.
void preferHugePages(const void* data, std::size_t bytes);

} // namespace jobdb
