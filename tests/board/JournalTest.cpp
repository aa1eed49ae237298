// The journal's lines and the events it hands on to a system's event log.
#include "Journal.h"

#include "SettableClock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Weight = board::Journal::Weight;

// Writes four events of rising weight through one journal and compares what its two callbacks
// collected, in order. The line callback gets each event with time and program name in front; the
// notice callback gets the weight and the bare event, and nothing for the event written without a
// weight. The clock stands still, so the lines share one time, its 5 ms padded to 005.
TEST(Journal, EveryEventIsALineAndOnlyWeightyOnesAreNotices)
{
    testsupport::SettableClock clock(testsupport::at(23, 59, 58, 5));
    std::vector<std::string> lines;
    std::vector<std::pair<Weight, std::string>> notices;
    const board::Journal journal(
        clock, [&](const std::string& line) { lines.push_back(line); },
        [&](Weight weight, const std::string& event) { notices.emplace_back(weight, event); });

    journal.write("reading the jobs");
    journal.write("nightly close", Weight::Notice);
    journal.write("the board ended with status 0xC0000005: starting it again in 10 s", Weight::Warning);
    // The inner line break must come out as " / " and the last one vanish, in the line and the
    // notice alike, so that one event stays one line.
    journal.write("failure box opened [x]: Table is busy.\n/data/OrderHead.DB\n", Weight::Failure);

    const std::vector<std::string> expectedLines = {
        "2024-01-15 23:59:58.005 jobboard: reading the jobs",
        "2024-01-15 23:59:58.005 jobboard: nightly close",
        "2024-01-15 23:59:58.005 jobboard: the board ended with status 0xC0000005: starting it again in 10 s",
        "2024-01-15 23:59:58.005 jobboard: failure box opened [x]: Table is busy. / /data/OrderHead.DB",
    };
    EXPECT_EQ(lines, expectedLines);
    const std::vector<std::pair<Weight, std::string>> expectedNotices = {
        {Weight::Notice, "nightly close"},
        {Weight::Warning, "the board ended with status 0xC0000005: starting it again in 10 s"},
        {Weight::Failure, "failure box opened [x]: Table is busy. / /data/OrderHead.DB"},
    };
    EXPECT_EQ(notices, expectedNotices);
}

} // namespace
