// The program's start-up and shutdown without a window system: the board,
// then the data module; a failure of either in the start-up failure box with
// exit 1; the requested show state; restoring; closing once.

#include "FakeBoxes.h"
#include "FormRig.h"

#include "BoxPolicy.h"
#include "ClassName.h"
#include "EngineError.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <string>
#include <vector>

using namespace boardtest;

namespace {

// The program's objects over the fake window, built when the program asks.
class FakePlatform final : public board::ProgramPlatform {
public:
    explicit FakePlatform(const std::vector<Row>& jobs) : objects(jobs) {}

    board::TActiveJobsForm& createBoard(board::ShellServices& shell) override
    {
        steps.push_back("board");
        if (boardFails)
            throw engine::EngineError("Not enough timers available");
        return objects.createForm(shell);
    }
    void createDataModule() override
    {
        steps.push_back("module");
        objects.createModule();
    }
    board::TActiveJobsForm* board() const override { return objects.form.get(); }
    void destroyObjects() override { objects.destroy(); }
    bool boardMinimized() const override { return minimized; }
    void showBoardNormal() override
    {
        steps.push_back("normal");
        minimized = false;
    }
    void hideBoard() override { steps.push_back("hide"); }
    void coverScreenWithoutWindowManager() override { steps.push_back("cover"); }
    void runEventLoop() override
    {
        steps.push_back("loop");
        if (inLoop)
            inLoop();
    }
    void endEventLoop() override { steps.push_back("end loop"); }

    BoardObjects objects;
    bool boardFails = false;
    bool minimized = false;
    std::vector<std::string> steps;
    std::function<void()> inLoop;
};

using Steps = std::vector<std::string>;

TEST(Program, StartsTheBoardThenTheModuleShowsTheBoardAndEndsInOrder)
{
    FakePlatform platform(jobsInTurn(3));
    FakeBoxes boxes;
    board::BoxPolicy policy(boxes);
    board::Program program(platform, policy, "/opt/tarrow/bin/JobBoard", board::ShowState::Normal);
    EXPECT_EQ(program.title(), "Jobboard");
    EXPECT_EQ(policy.title(), "Jobboard");
    platform.inLoop = [&] {
        EXPECT_TRUE(platform.objects.window.visible());
        EXPECT_EQ(platform.objects.form->showRuns(), 1);
        // A double-click asks twice: the loop is asked to end once.
        platform.objects.form->JobsGridDblClick();
        platform.objects.form->JobsGridDblClick();
    };
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(platform.steps, (Steps{"board", "module", "loop", "end loop", "hide"}));
    EXPECT_FALSE(platform.objects.form) << "the objects are let go";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(Program, AStartUpFailureShowsWhereItAroseAndExitsWithOne)
{
    struct Case {
        const char* name;
        bool boardFails;
        Steps steps;
    };
    const Case cases[] = {
        {"the board", true, {"board"}},
        // Without the order table the module cannot open; behind the box the
        // timer tries again (once here), not a tick.
        {"the data module", false, {"board", "module", "module"}},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform(jobsInTurn(3));
        platform.boardFails = c.boardFails;
        if (!c.boardFails)
            platform.objects.files.removeTable("OrderHead");
        FakeBoxes boxes;
        bool noTick = false;
        boxes.whileOpen = [&](board::BoxHost::Id) {
            platform.objects.window.fireTimer();
            noTick = !jobdata::JobsDM && platform.objects.window.isVisible == false;
        };
        board::BoxPolicy policy(boxes);
        board::Program program(platform, policy, "/opt/tarrow/bin/JobBoard", board::ShowState::Normal);
        EXPECT_EQ(program.run(), 1);
        EXPECT_EQ(platform.steps, c.steps) << "no loop, no show";
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, "Application Error");
        EXPECT_EQ(boxes.shown[0].text.rfind("Exception EngineError in module JobBoard at ", 0), 0u) << boxes.shown[0].text;
        EXPECT_TRUE(noTick) << "no tick reaches a module that does not exist";
        EXPECT_FALSE(platform.objects.form);
        texts.push_back(boxes.shown[0].text.substr(0, boxes.shown[0].text.find('\n')));
    }
    // Each step has its own address.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0], texts[1]);
}

// The order table not there yet (the share not up): behind the start-up box
// the start is tried every five seconds; the first that succeeds closes the
// box and the board comes up as if started then. A failure waiting cannot
// mend (a field gone) is not tried again.
TEST(Program, AStartThatFailedForDataNotThereYetIsTriedAgainBehindTheBox)
{
    FakePlatform platform(jobsInTurn(3));
    platform.objects.files.removeTable("OrderHead");
    FakeBoxes boxes;
    boxes.whileOpen = [&](board::BoxHost::Id) {
        EXPECT_EQ(platform.objects.window.timerInterval, 5000);
        platform.objects.window.fireTimer(); // still missing: the box stays
        EXPECT_TRUE(boxes.closed.empty());
        platform.objects.files.writeJobs(jobsInTurn(3));
        platform.objects.window.fireTimer(); // there: the start goes on
        EXPECT_EQ(boxes.closed.size(), 1u);
    };
    board::BoxPolicy policy(boxes);
    board::Program program(platform, policy, "/opt/tarrow/bin/JobBoard", board::ShowState::Normal);
    platform.inLoop = [&] {
        EXPECT_TRUE(platform.objects.window.visible());
        EXPECT_EQ(platform.objects.form->showRuns(), 1);
        EXPECT_EQ(platform.objects.window.timerInterval, 5000) << "Timer1 ticks again";
        platform.objects.form->JobsGridDblClick();
    };
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(platform.steps, (Steps{"board", "module", "module", "module", "loop", "end loop", "hide"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Application Error");
}

TEST(Program, AStartThatFailedForWhatWaitingCannotMendIsNotTriedAgain)
{
    FakePlatform platform(jobsInTurn(3));
    // The due-date index gone: the table is there, and cannot be used.
    for (const char* ext : {"X05", "Y05"})
        std::filesystem::remove(platform.objects.files.dataFolder() + "/OrderHead." + ext);
    FakeBoxes boxes;
    boxes.whileOpen = [&](board::BoxHost::Id) {
        EXPECT_EQ(platform.objects.window.timerInterval, 0) << "no timer behind the box";
    };
    board::BoxPolicy policy(boxes);
    board::Program program(platform, policy, "/opt/tarrow/bin/JobBoard", board::ShowState::Normal);
    EXPECT_EQ(program.run(), 1);
    EXPECT_EQ(platform.steps, (Steps{"board", "module"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("No index for fields 'DueDate'"), std::string::npos) << boxes.shown[0].text;
}

TEST(Program, TheRequestedShowStateAndRestoring)
{
    {
        FakePlatform platform(jobsInTurn(3));
        FakeBoxes boxes;
        board::BoxPolicy policy(boxes);
        board::Program program(platform, policy, "JobBoard", board::ShowState::Maximized);
        platform.inLoop = [&] {
            EXPECT_TRUE(platform.objects.window.maximized);
            EXPECT_FALSE(program.applicationMinimized());
        };
        EXPECT_EQ(program.run(), 0);
        EXPECT_EQ(platform.steps, (Steps{"board", "module", "cover", "loop", "hide"}));
    }
    FakePlatform platform(jobsInTurn(3));
    FakeBoxes boxes;
    board::BoxPolicy policy(boxes);
    board::Program program(platform, policy, "JobBoard", board::ShowState::MinimizedNoActivate);
    platform.inLoop = [&] {
        // Started minimised: nothing is shown until the first restore shows the board.
        EXPECT_FALSE(platform.objects.window.visible());
        EXPECT_TRUE(program.applicationMinimized());
        program.restoreApplication();
        EXPECT_TRUE(platform.objects.window.visible());
        EXPECT_EQ(platform.objects.form->showRuns(), 1);
        EXPECT_FALSE(program.applicationMinimized());
        program.restoreApplication(); // not minimised: nothing
        // Minimised by hand later: restored to normal.
        platform.minimized = true;
        program.restoreApplication();
    };
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(platform.steps, (Steps{"board", "module", "loop", "normal", "hide"}));
}

// The start-up failure box names the failure's class as the program wrote it,
// without the namespaces around it.
struct LocalFailure : std::runtime_error {
    LocalFailure() : std::runtime_error("local") {}
};

TEST(ProgramClassName, NamesTheClassWithoutItsNamespaces)
{
    EXPECT_EQ(board::className(engine::EngineError("x")), "EngineError");
    EXPECT_EQ(board::className(std::runtime_error("x")), "runtime_error");
    EXPECT_EQ(board::className(LocalFailure()), "LocalFailure");
}

} // namespace
