#include "BandColours.h"
#include "BoardReads.h"
#include "DemoDatabase.h"
#include "EngineError.h"
#include "JobFolder.h"
#include "JobsDM.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace board;

namespace {

// A tick reads the colours, then does what the board does on screen, then
// refreshes the jobs; the first step that fails ends it, and what it threw
// comes out as the engine's error.
TEST(BoardReads, ATickReadsInTheBoardsOrderAndEndsAtTheFirstFailure)
{
    struct Case {
        const char* what;
        std::function<void(testsupport::JobFolder&)> change; // after the show, before the tick
        bool between;    // the on-screen step ran
        bool refreshed;  // the jobs listed are the ones the files now hold
        bool fails;
    };
    const auto fewerJobs = [](testsupport::JobFolder& f) {
        auto jobs = demo::demoJobs(testsupport::kTestDay);
        jobs.resize(jobs.size() / 2);
        f.writeJobs(jobs);
    };
    const Case cases[] = {
        {"both tables whole", fewerJobs, true, true, false},
        {"the options table gone",
         [&](testsupport::JobFolder& f) {
             fewerJobs(f);
             f.removeTable("Options");
         },
         false, false, true},
        {"the order table gone", [](testsupport::JobFolder& f) { f.removeTable("OrderHead"); }, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::JobFolder folder;
        folder.writeDemo();
        jobdata::TJobsDM dm(folder.settings());
        EXPECT_EQ(resetAndLoadBands(dm.OptionsTable), 5);
        listActiveJobs(dm.JobsTable);
        const int shown = dm.JobsTable.recordCount();

        c.change(folder);
        bool between = false;
        bool failed = false;
        try {
            tickReads(dm.OptionsTable, dm.JobsTable, [&] { between = true; });
        } catch (const engine::EngineError&) {
            failed = true;
        }
        EXPECT_EQ(failed, c.fails);
        EXPECT_EQ(between, c.between);
        if (c.refreshed) {
            EXPECT_LT(dm.JobsTable.recordCount(), shown);
        } else if (!c.between) { // the refresh never ran
            EXPECT_EQ(dm.JobsTable.recordCount(), shown);
        }
        BandColours.release();
    }
}

} // namespace
