// When the watcher starts the board again: after a crash, with a pause, and
// not more than five starts in ten minutes; never after the board's own ends.

#include "RestartRule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using board::RestartRule;
using std::chrono::seconds;

const RestartRule::Time t0{};

TEST(RestartRule, OnlyACrashStartsTheBoardAgain)
{
    const struct {
        std::uint32_t status;
        bool startAgain;
        const char* line;
    } cases[] = {
        {0, false, "the board ended with status 0: the watch ends"},
        {1, false, "the board ended with status 1: the watch ends"},
        {2, true, "the board ended with status 2: starting it again in 10 s"},
        {255, true, "the board ended with status 255: starting it again in 10 s"},
        {0xC0000005u, true, "the board ended with status 0xC0000005: starting it again in 10 s"},
        {0xFFFFFFFFu, true, "the board ended with status 0xFFFFFFFF: starting it again in 10 s"},
    };
    for (const auto& c : cases) {
        RestartRule rule;
        rule.started(t0);
        const RestartRule::Decision d = rule.ended(c.status, t0 + seconds(3600));
        EXPECT_EQ(d.startAgain, c.startAgain) << c.status;
        EXPECT_EQ(d.journalLine, c.line);
        // A restart after a crash is worth a warning in the system's log.
        EXPECT_EQ(d.weight, c.startAgain ? board::Journal::Weight::Warning : board::Journal::Weight::Routine);
    }
}

// A board that crashes soon after every start: started five times, then the
// watch gives up rather than start a sixth within ten minutes.
TEST(RestartRule, FiveStartsInTenMinutesAreTheMost)
{
    RestartRule rule;
    RestartRule::Time now = t0;
    int starts = 0;
    for (;;) {
        rule.started(now);
        ++starts;
        now += seconds(20);
        const RestartRule::Decision d = rule.ended(3, now);
        if (!d.startAgain) {
            EXPECT_EQ(d.journalLine, "the board ended with status 3: started 5 times in 10 minutes, not starting it again");
            EXPECT_EQ(d.weight, board::Journal::Weight::Failure);
            break;
        }
        ASSERT_LT(starts, 5) << "a sixth start within ten minutes";
        now += RestartRule::pause;
    }
    EXPECT_EQ(starts, 5);
}

// Starts that lie more than ten minutes before the next one no longer count:
// a board that crashes once an hour is started again every time.
TEST(RestartRule, OldStartsDoNotCount)
{
    RestartRule rule;
    RestartRule::Time now = t0;
    for (int i = 0; i < 20; ++i) {
        rule.started(now);
        now += seconds(3600);
        ASSERT_TRUE(rule.ended(0xC0000005u, now).startAgain) << "crash " << i + 1;
        now += RestartRule::pause;
    }
}

// The window is measured up to the start that would follow: five starts
// whose first lies exactly ten minutes before it leave room for a sixth,
// one second later they do not.
TEST(RestartRule, TheWindowEndsAtTheNextStart)
{
    for (const int lastCrashAfter : {600 - 10, 600 - 11}) {
        RestartRule rule;
        for (int i = 0; i < 5; ++i)
            rule.started(t0 + seconds(i * 60));
        const bool again = rule.ended(3, t0 + seconds(lastCrashAfter)).startAgain;
        EXPECT_EQ(again, lastCrashAfter == 590) << lastCrashAfter;
    }
}

} // namespace
