// A file-system call that does not answer is given up on, naming its file;
// calls that answer, however many, are left alone.
#include "Commands.h"
#include "PendingIo.h"
#include "ReadWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The calls overlap on purpose: the older one is asked for, ended, and asked for again, so the
// answer must move on to the younger one.
TEST(PendingIo, TheCallWaitingLongestIsTheOldestStillOpen)
{
    EXPECT_FALSE(paradox::longestWaitingIo());
    // An optional, so that reset() can end this call while the later one is still open; plain
    // locals would end in the opposite order.
    std::optional<paradox::PendingIo> first(std::in_place, "/share/OrderHead.DB");
    // Sets the two starts apart. sleep_for may oversleep but not return early, so the 5 ms checked
    // below is a lower bound that a slow machine still meets.
    std::this_thread::sleep_for(5ms);
    const paradox::PendingIo second("/share/Options.DB");
    EXPECT_EQ(paradox::longestWaitingIo()->path, "/share/OrderHead.DB");
    EXPECT_GE(paradox::longestWaitingIo()->waited, 5ms);
    first.reset();
    EXPECT_EQ(paradox::longestWaitingIo()->path, "/share/Options.DB");
}

TEST(ReadWatchdog, GivesUpOnACallThatWaitsTheLimitAndNamesItsFile)
{
    // Declared outside the block, so they outlive the watchdog whose callback refers to them.
    std::mutex mutex;
    std::optional<std::string> gaveUp;
    {
        const jobdb::ReadWatchdog watchdog(200ms, [&](const std::string& path) {
            const std::lock_guard lock(mutex);
            gaveUp = path;
        });
        {
            // Over before the next call begins, so a watchdog that kept its path would name the
            // wrong file.
            const paradox::PendingIo quick("/share/quick.DB"); // answered at once
        }
        const paradox::PendingIo held("/share/OrderHead.MB");
        // Waits for the watchdog, not for a time: the limit is a least.
        for (int k = 0; k < 3000; ++k) {
            {
                const std::lock_guard lock(mutex);
                if (gaveUp)
                    break;
            }
            // Slept with the mutex released, so the callback can get in. 3000 rounds of 10 ms end
            // the wait after about 30 s, and the assertion below then fails instead of the test
            // hanging.
            std::this_thread::sleep_for(10ms);
        }
    }
    ASSERT_TRUE(gaveUp);
    EXPECT_EQ(*gaveUp, "/share/OrderHead.MB");
}

TEST(ReadWatchdog, CallsThatAnswerAreNeverGivenUpOn)
{
    std::atomic<bool> gaveUp = false;
    const auto started = std::chrono::steady_clock::now();
    {
        // Calls one after another for twice the limit: only one call's own
        // wait counts, never the time since the first.
        const jobdb::ReadWatchdog watchdog(2000ms, [&](const std::string&) { gaveUp = true; });
        // Every turn opens the same path, so timing the path instead of the single call would pass
        // 2000 ms well before the 4000 ms are up.
        while (std::chrono::steady_clock::now() - started < 4000ms) {
            const paradox::PendingIo call("/share/OrderHead.DB");
        }
    }
    EXPECT_FALSE(gaveUp);
}

TEST(ReadWatchdogDeathTest, JobdbEndsWithStatusOneNamingTheFile)
{
    // The body runs in a child process and loops for ever, so only the watchdog can end it. It
    // waits 100 ms; the 10 s handed to exitNaming shows up in the message alone.
    EXPECT_EXIT(
        {
            const jobdb::ReadWatchdog watchdog(100ms, jobdb::ReadWatchdog::exitNaming(std::chrono::seconds(10)));
            const paradox::PendingIo held("/share/OrderHead.DB");
            for (;;)
                std::this_thread::sleep_for(10ms);
        },
        ::testing::ExitedWithCode(1), "jobdb: /share/OrderHead.DB: no answer from the file system within 10 s");
}

TEST(JobdbReadTimeout, TheOptionTakesOneToThreeThousandSixHundredSecondsBeforeTheCommand)
{
    // 0 and 3601 lie just outside the range. Were a value accepted, --version would run and return
    // 0 as below, so 2 shows the refusal came first.
    for (const char* bad : {"0", "3601", "ten", "-1", ""}) {
        SCOPED_TRACE(bad);
        std::ostringstream out, err;
        EXPECT_EQ(jobdb::runJobdb({"--read-timeout", bad, "--version"}, out, err), 2);
        EXPECT_NE(err.str().find("--read-timeout takes a number of seconds from 1 to 3600"), std::string::npos);
    }
    std::ostringstream out, err;
    EXPECT_EQ(jobdb::runJobdb({"--read-timeout", "3600", "--version"}, out, err), 0);
    // Searching backwards from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(out.str().rfind("jobdb ", 0), 0u);
}

} // namespace
