#pragma once

#include <cstddef>
#include <string>

namespace jobdb {

// Reserves room for `bytes` in `text`. On Linux the room is also offered to
// the kernel for huge pages: a buffer of tens of megabytes written once is
// then faulted in 2 MiB at a time rather than 4 KiB, which on a large dump
// is a tenth of its time. Elsewhere, or where the kernel declines, it is an
// ordinary reserve.
void reserveLarge(std::string& text, std::size_t bytes);

} // namespace jobdb
