#pragma once

#include <cstdint>

namespace testsupport {

// 2024-01-15, the day the tests call today, as a table's day number
// (0001-01-01 is day 1).
inline constexpr std::int32_t kTestDay = 738900;

} // namespace testsupport
