#pragma once

namespace testsupport {

// How long a test waits for something that is bound to happen (a box after
// a key, a window exposed): long enough for a loaded machine, where a slow
// run must still pass. A wait ends as soon as the thing happens.
inline constexpr int kEventWaitMs = 30000;

} // namespace testsupport
