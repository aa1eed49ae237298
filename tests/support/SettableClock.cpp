#include "SettableClock.h"

namespace testsupport {

double at(int hour, int minute, int second, int ms, int year, int month, int day)
{
    return board::encodeDateTime(year, month, day, hour, minute, second, ms);
}

} // namespace testsupport
