// The board form's decisions without a window system: its first show, the
// tick and stay-on-top, the nightly close, the S key and its size box, and
// a tick that comes while the show routine's warning box is open.

#include "FormRig.h"

#include "DemoDatabase.h"
#include "JobSchema.h"
#include "Table.h"
#include "TableWriter.h"

#include <gtest/gtest.h>

using namespace boardtest;

namespace {

using Calls = std::vector<std::string>;

TEST(ActiveJobsForm, ShowsOnceCentredThenEachTickStaysOnTopAndRepaints)
{
    FormRig rig(jobsInTurn(12));
    EXPECT_EQ(rig.window.timerInterval, 5000);
    EXPECT_TRUE(rig.form->firstShow());
    EXPECT_FALSE(rig.window.visible());

    rig.form->showFirstTime(false);
    EXPECT_TRUE(rig.window.visible());
    EXPECT_FALSE(rig.window.maximized);
    EXPECT_EQ(rig.window.topLeft, (board::Point{(1920 - 1384) / 2, (1080 - 1012) / 2}));
    EXPECT_EQ(rig.window.gridFocusRequests, 1);
    EXPECT_EQ(rig.form->showRuns(), 1);
    EXPECT_FALSE(rig.form->firstShow());
    EXPECT_EQ(rig.jobs().filter(), jobdata::kActiveJobsFilter);
    EXPECT_TRUE(rig.shell.calls.empty()) << "all five bands are there: no warning";

    // The first tick makes the board stay on top; setting the flag hides the
    // window, which is shown again, and the show routine runs again.
    rig.window.fireTimer();
    EXPECT_TRUE(rig.window.stayOnTopSet());
    EXPECT_TRUE(rig.window.visible());
    EXPECT_TRUE(rig.form->stayOnTop());
    EXPECT_EQ(rig.form->showRuns(), 2);
    EXPECT_EQ(rig.shell.calls, (Calls{"restore", "resolved:tick"}));
    EXPECT_EQ(rig.host.repaints, 1);

    rig.window.fireTimer();
    EXPECT_EQ(rig.form->showRuns(), 2);
    EXPECT_EQ(rig.shell.calls, (Calls{"restore", "resolved:tick", "restore", "resolved:tick"}));
    EXPECT_EQ(rig.host.repaints, 2);

    // Centred once: a later first show does not move it.
    rig.window.topLeft = {5, 5};
    rig.form->showFirstTime(true);
    EXPECT_EQ(rig.window.topLeft, (board::Point{5, 5}));
    EXPECT_TRUE(rig.window.maximized);
}

TEST(ActiveJobsForm, ATickClosesTheBoardOnlyInTheNightlyHour)
{
    struct Time {
        int h, m, s, ms;
        bool closes;
    };
    const Time times[] = {
        {0, 0, 0, 0, false},    {0, 1, 1, 1, false}, // the start itself
        {0, 1, 1, 2, true},     {0, 30, 0, 0, true}, {0, 59, 59, 999, true},
        {1, 0, 0, 0, false}, // the end itself
        {10, 0, 0, 0, false},   {23, 59, 59, 999, false},
    };
    struct Day {
        int y, m, d;
    };
    // Dates far apart: the day count's size changes how finely a date-time
    // holds the time of day.
    const Day days[] = {{2024, 1, 15}, {2000, 2, 29}, {2099, 12, 31}};
    FormRig rig(jobsInTurn(3));
    rig.form->showFirstTime(false);
    for (const Day& d : days)
        for (const Time& t : times) {
            SCOPED_TRACE(std::to_string(d.y) + "-" + std::to_string(d.m) + "-" + std::to_string(d.d) + " "
                         + std::to_string(t.h) + ":" + std::to_string(t.m) + ":" + std::to_string(t.s) + "."
                         + std::to_string(t.ms));
            rig.shell.calls.clear();
            rig.clock.value = testsupport::at(t.h, t.m, t.s, t.ms, d.y, d.m, d.d);
            rig.window.fireTimer();
            // The rest of the tick runs before the close is asked for.
            EXPECT_EQ(rig.shell.calls, t.closes ? (Calls{"restore", "resolved:tick", "close"})
                                                : (Calls{"restore", "resolved:tick"}));
            EXPECT_EQ(rig.shell.journalled, t.closes ? Calls{"nightly close"} : Calls{});
            rig.shell.journalled.clear();
        }
}

TEST(ActiveJobsForm, InTheNightlyHourAFailingTickClosesWithoutABox)
{
    FormRig rig(jobsInTurn(3));
    rig.form->showFirstTime(false);
    rig.files.removeTable("OrderHead");
    rig.window.fireTimer();
    ASSERT_EQ(rig.shell.count("error:tick"), 1) << "by day the failure is reported";
    rig.shell.calls.clear();
    rig.clock.value = testsupport::at(0, 30);
    rig.window.fireTimer();
    EXPECT_EQ(rig.shell.calls, (Calls{"restore", "close"}));
    ASSERT_EQ(rig.shell.journalled.size(), 1u);
    EXPECT_EQ(rig.shell.journalled[0].rfind("nightly close (the tick failed: ", 0), 0u) << rig.shell.journalled[0];
    EXPECT_NE(rig.shell.journalled[0].find("OrderHead.DB"), std::string::npos) << rig.shell.journalled[0];
}

TEST(ActiveJobsForm, SWithOrWithoutAltOpensTheSizeBox)
{
    FormRig rig(jobsInTurn(3));
    rig.form->showFirstTime(false);
    EXPECT_TRUE(rig.form->keyPressed('S', false, false));
    EXPECT_TRUE(rig.form->keyPressed('s', false, false)); // Alt does not change the key
    EXPECT_FALSE(rig.form->keyPressed('S', true, false)) << "Ctrl+S is not the button's";
    EXPECT_FALSE(rig.form->keyPressed('S', false, true));
    EXPECT_FALSE(rig.form->keyPressed('D', false, false));
    EXPECT_EQ(rig.shell.informations, (std::vector<std::string>{"Form Height = 1012 Width = 1384",
                                                                "Form Height = 1012 Width = 1384"}));
}

TEST(ActiveJobsForm, TheControlsFollowTheWindowsSizeOnceShown)
{
    FormRig rig(jobsInTurn(3));
    rig.window.size = {1920, 1080};
    rig.form->FormResize(); // before the first show nothing is recorded
    EXPECT_EQ(rig.window.button1, board::TActiveJobsForm::kButton1Bounds);
    rig.window.size = {1384, 1012};
    rig.form->showFirstTime(false);
    rig.window.size = {1920, 1080};
    rig.form->FormResize();
    EXPECT_EQ(rig.window.button1, (board::Rect{1643, 811, 104, 27}));
    EXPECT_EQ(rig.window.jobsGrid, (board::Rect{0, 0, 1942, 1062}));
    rig.window.size = {1384, 1012};
    rig.form->FormResize();
    EXPECT_EQ(rig.window.button1, board::TActiveJobsForm::kButton1Bounds);
}

TEST(ActiveJobsForm, ATickWhileTheWarningIsOpenStaysOnTopOnceTheShowRoutineIsOver)
{
    // Only bands 1 and 2: the show routine warns.
    FormRig rig(jobsInTurn(3), [](JobFiles& files) {
        std::vector<Row> options;
        for (const Row& row : demo::demoOptions()) {
            const auto* key = std::get_if<std::string>(&row.at(0));
            if (key && (*key == "Band 3" || *key == "Band 4" || *key == "Band 5"))
                continue;
            options.push_back(row);
        }
        files.writeTable("Options", paradox::writer::buildTable(demo::optionsTableSpec(), options));
    });
    bool ticked = false;
    rig.shell.whileBoxOpen = [&] {
        if (ticked)
            return;
        ticked = true;
        EXPECT_TRUE(rig.form->showRoutineRunning());
        rig.window.fireTimer(); // the box's own loop goes on delivering ticks
        EXPECT_FALSE(rig.window.stayOnTopSet()) << "not while the routine waits on the box";
    };
    rig.form->showFirstTime(false);
    ASSERT_TRUE(ticked);
    EXPECT_EQ(rig.shell.count("information"), 1);
    EXPECT_FALSE(rig.form->showRoutineRunning());
    EXPECT_FALSE(rig.window.stayOnTopSet()) << "applied once the show is handled, not inside it";
    rig.window.runPosted();
    EXPECT_TRUE(rig.window.stayOnTopSet());
    EXPECT_TRUE(rig.window.visible());
    EXPECT_EQ(rig.form->showRuns(), 1) << "shown again on top without running the routine again";
}

} // namespace
