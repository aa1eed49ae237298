#include "Journal.h"

#include "Clock.h"
#include "Split.h"

#include <cstdio>
#include <string_view>
#include <vector>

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
    std::vector<std::string_view> parts = text::splitLines(event);
    if (parts.size() > 1 && parts.back().empty())
        parts.pop_back(); // a break at the end starts no part of its own
    std::string line = m_clock->now().text() + " jobboard: ";
    for (std::size_t i = 0; i < parts.size(); ++i)
        line.append(i ? " / " : "").append(parts[i]);
    m_sink(line);
}

} // namespace board
