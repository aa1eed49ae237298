#pragma once

#include "Clock.h"

#include <atomic>

namespace testsupport {

// A time of the tests' today, 2024-01-15 (or of another date).
engine::DateTime at(int hour, int minute = 0, int second = 0, int ms = 0, int year = 2024, int month = 1, int day = 15);

// A clock that stands still at `value` until the test moves it; it starts at
// 10:00 on the tests' today. The thread that reads the board's data may look
// at it while the test moves it.
class SettableClock final : public board::Clock {
public:
    SettableClock() : value(at(10)) {}
    explicit SettableClock(engine::DateTime now) : value(now) {}
    engine::DateTime now() const override { return value.load(); }

    std::atomic<engine::DateTime> value;
};

} // namespace testsupport
