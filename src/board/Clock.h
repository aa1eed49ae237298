#pragma once

namespace board {

// The current local date and time as a date-time: days since 1899-12-30 with
// the time of day as the fraction, to the millisecond.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

// The system's local clock.
class SystemClock final : public Clock {
public:
    double now() const override;
};

// A date-time built from a calendar date and time of day.
double encodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);

} // namespace board
