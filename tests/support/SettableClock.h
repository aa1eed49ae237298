#pragma once

#include "Clock.h"

namespace testsupport {

// A time of the tests' today, 2024-01-15 (or of another date), as a date-time.
double at(int hour, int minute = 0, int second = 0, int ms = 0, int year = 2024, int month = 1, int day = 15);

// A clock that stands still at `value` until the test moves it; it starts at
// 10:00 on the tests' today.
class SettableClock final : public board::Clock {
public:
    SettableClock() : value(at(10)) {}
    explicit SettableClock(double now) : value(now) {}
    double now() const override { return value; }

    double value;
};

} // namespace testsupport
