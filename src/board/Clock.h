#pragma once

#include "DateTime.h"

namespace board {

// The current local date and time, to the millisecond.
class Clock {
public:
    virtual ~Clock() = default;
    virtual engine::DateTime now() const = 0;
};

// The system's local clock.
class SystemClock final : public Clock {
public:
    engine::DateTime now() const override { return engine::DateTime::localNow(); }
};

} // namespace board
