/*
 * Builds one timed line per event for the sink and passes the weightier events on to the notices.
 * The clock is either owned or borrowed, and writing reads it through one pointer in both cases.
 */
#include "Journal.h"

#include "Clock.h"
#include "Split.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace board {

Journal::Journal()
    : m_ownClock(std::make_unique<SystemClock>())
    , m_clock(m_ownClock.get())
    , m_sink(toStandardError)
{
}

Journal::Journal(Sink sink, Notices notices)
    : m_ownClock(std::make_unique<SystemClock>())
    , m_clock(m_ownClock.get())
    , m_sink(std::move(sink))
    , m_notices(std::move(notices))
{
}

// The clock is borrowed here and must outlive the journal.
Journal::Journal(const Clock& clock, Sink sink, Notices notices)
    : m_clock(&clock)
    , m_sink(std::move(sink))
    , m_notices(std::move(notices))
{
}

void Journal::toStandardError(const std::string& line)
{
    const std::string whole = line + '\n';
    std::fwrite(whole.data(), 1, whole.size(), stderr);
    std::fflush(stderr);
}

// Defined here, where Clock is a complete type, as deleting the owned clock needs.
Journal::~Journal() = default;

void Journal::write(const std::string& event, Weight weight) const
{
    std::vector<std::string_view> parts = text::splitLines(event);
    if (parts.size() > 1 && parts.back().empty())
        parts.pop_back(); // a break at the end starts no part of its own
    std::string text;
    // The parts "a" and "b" become "a / b".
    for (std::size_t i = 0; i < parts.size(); ++i)
        text.append(i ? " / " : "").append(parts[i]);
    m_sink(m_clock->now().text() + " jobboard: " + text);
    if (weight != Weight::Routine && m_notices)
        m_notices(weight, text);
}

} // namespace board
