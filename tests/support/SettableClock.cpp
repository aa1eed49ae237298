/*
 * Builds the tests' moments, turning time-first arguments into fromCivil's date-first order:
 * at(10, 1) is 10:01 on 2024-01-15.
 */
#include "SettableClock.h"

namespace testsupport {

engine::DateTime at(int hour, int minute, int second, int ms, int year, int month, int day)
{
    return engine::DateTime::fromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day), hour, minute,
                                       second, ms);
}

} // namespace testsupport
