#include "Journal.h"

#include "Clock.h"

#include <cstdio>

namespace board {

namespace {

// One write per line, so that lines of two threads never interleave.
void toStandardError(const std::string& line)
{
    const std::string whole = line + '\n';
    std::fwrite(whole.data(), 1, whole.size(), stderr);
    std::fflush(stderr);
}

} // namespace

Journal::Journal()
    : m_ownClock(std::make_unique<SystemClock>())
    , m_clock(m_ownClock.get())
    , m_sink(toStandardError)
{
}

Journal::Journal(const Clock& clock, Sink sink)
    : m_clock(&clock)
    , m_sink(std::move(sink))
{
}

Journal::~Journal() = default;

void Journal::write(const std::string& event) const
{
    std::string line = m_clock->now().text() + " jobboard: ";
    for (std::size_t i = 0; i < event.size(); ++i) {
        const char c = event[i];
        if (c == '\r')
            continue;
        if (c == '\n')
            line += i + 1 < event.size() ? " / " : "";
        else
            line += c;
    }
    m_sink(line);
}

} // namespace board
