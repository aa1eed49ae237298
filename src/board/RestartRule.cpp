/*
 * Decides from an exit status and the recent start times whether the board is started again. The
 * caller reports each start through started(), in time order and restarts included, because
 * ended() only trims old starts and adds none.
 */
#include "RestartRule.h"

#include <cstdio>

namespace board {

void RestartRule::started(Time at)
{
    m_starts.push_back(at);
}

RestartRule::Decision RestartRule::ended(std::uint32_t status, Time at)
{
    const std::string end = "the board ended with status " + exitStatusText(status);
    if (status == 0 || status == 1)
        return {false, end + ": the watch ends"};
    const Time next = at + pause;
    // The window is measured back from the planned start, not from the end. With starts at 0, 100,
    // 200, 300 and 400 s, a crash at 585 s still counts five and stops; at 590 s the first drops
    // out and the board starts again.
    while (!m_starts.empty() && m_starts.front() <= next - window)
        m_starts.pop_front();
    if (static_cast<int>(m_starts.size()) >= maxStarts)
        return {false,
                end + ": started " + std::to_string(m_starts.size()) + " times in 10 minutes, not starting it again",
                Journal::Weight::Failure};
    return {true, end + ": starting it again in " + std::to_string(pause.count()) + " s", Journal::Weight::Warning};
}

std::string exitStatusText(std::uint32_t status)
{
    // 65535 stays decimal, 65536 becomes 0x00010000.
    if (status < 0x10000)
        return std::to_string(status);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(status));
    return text;
}

} // namespace board
