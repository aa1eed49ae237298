// The program's start-up and shutdown without a window system: the board,
// then the data module; a failure of either in the start-up failure box with
// exit 1; the requested show state; restoring; closing once.

#include "FakeBoxes.h"
#include "FormRig.h"

#include "BoardSettings.h"
#include "BoxPolicy.h"
#include "ClassName.h"
#include "EngineError.h"
#include "Journal.h"
#include "NativePath.h"
#include "Program.h"
#include "SettableClock.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
    board::BoardSettings settings() const override { return boardSettings; }
    std::string keepScreenAwake() override
    {
        ++screenHeld;
        return screenRefusal;
    }
    void releaseScreen() override { ++screenReleased; }
    void hidePointerAfter(int ms) override { pointerAfterMs = ms; }

    BoardObjects objects;
    bool boardFails = false;
    bool minimized = false;
    std::vector<std::string> steps;
    std::function<void()> inLoop;
    board::BoardSettings boardSettings;
    std::string screenRefusal;
    int screenHeld = 0;
    int screenReleased = 0;
    int pointerAfterMs = 0;
};

using Steps = std::vector<std::string>;

// The journal's lines without their time.
std::vector<std::string> eventsOf(const std::vector<std::string>& lines)
{
    const std::string mark = " jobboard: ";
    std::vector<std::string> events;
    for (const std::string& line : lines) {
        const auto at = line.find(mark);
        events.push_back(at == std::string::npos ? line : line.substr(at + mark.size()));
    }
    return events;
}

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
    testsupport::SettableClock clock;
    std::vector<std::string> lines;
    const board::Journal journal(clock, [&](const std::string& line) { lines.push_back(line); });
    boxes.whileOpen = [&](board::BoxHost::Id) {
        EXPECT_EQ(platform.objects.window.timerInterval, 5000);
        platform.objects.window.fireTimer(); // still missing: the box stays
        EXPECT_TRUE(boxes.closed.empty());
        platform.objects.files.writeJobs(jobsInTurn(3));
        platform.objects.window.fireTimer(); // there: the start goes on
        EXPECT_EQ(boxes.closed.size(), 1u);
    };
    board::BoxPolicy policy(boxes);
    board::Program program(platform, policy, "/opt/tarrow/bin/JobBoard", board::ShowState::Normal, &journal);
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

    // The day in the journal: the start, the box and its end, where the jobs
    // are read from once they could be, the exit.
    const std::string folder = platform.objects.files.dataFolder();
    const auto events = eventsOf(lines);
    ASSERT_EQ(events.size(), 6u) << ::testing::PrintToString(lines);
    EXPECT_EQ(events[0].rfind("starting JobBoard ", 0), 0u) << events[0];
    EXPECT_EQ(events[1], "the screen is kept awake while the board runs");
    const std::string identity = "[reader:missing:" + paradox::joinPath(folder, "OrderHead.DB") + "]";
    EXPECT_EQ(events[2].rfind("failure box opened " + identity + ": Application Error: Exception EngineError in "
                              "module JobBoard at ", 0), 0u) << events[2];
    EXPECT_EQ(events[3], "reading the jobs in " + folder + " (alias TarrowData of " + platform.objects.files.aliasFile()
                             + ")");
    EXPECT_EQ(events[4], "failure box closed by itself " + identity + ": the cause has gone");
    EXPECT_EQ(events[5], "exit with status 0");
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

// The screen is held awake from the start to the exit (the start-up failure
// box too) unless the settings say no, and the pointer hides as they say;
// the journal says which.
TEST(Program, HoldsTheScreenAwakeWhileItRunsAsTheSettingsSay)
{
    struct Case {
        const char* name;
        bool keepAwake;
        const char* refusal;
        bool startFails;
        int held, pointerMs, status;
        const char* said;
    };
    const Case cases[] = {
        {"by default", true, "", false, 1, 5000, 0, "the screen is kept awake while the board runs"},
        {"turned off", false, "", false, 0, 5000, 0, "the screen may sleep (KeepScreenAwake=no)"},
        {"refused", true, "no X display", false, 1, 5000, 0, "the screen cannot be kept awake: no X display"},
        {"a failed start", true, "", true, 1, 0, 1, "the screen is kept awake while the board runs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform(jobsInTurn(3));
        platform.boardSettings.keepScreenAwake = c.keepAwake;
        platform.screenRefusal = c.refusal;
        platform.boardFails = c.startFails;
        int heldInLoop = -1;
        platform.inLoop = [&] {
            heldInLoop = platform.screenHeld - platform.screenReleased;
            platform.objects.form->JobsGridDblClick();
        };
        FakeBoxes boxes;
        testsupport::SettableClock clock;
        std::vector<std::string> lines;
        const board::Journal journal(clock, [&](const std::string& line) { lines.push_back(line); });
        board::BoxPolicy policy(boxes);
        board::Program program(platform, policy, "JobBoard", board::ShowState::Normal, &journal);
        EXPECT_EQ(program.run(), c.status);
        EXPECT_EQ(platform.screenHeld, c.held);
        EXPECT_EQ(platform.screenReleased, 1) << "let go at the exit";
        if (!c.startFails) {
            EXPECT_EQ(heldInLoop, c.held) << "held while the board runs";
        }
        EXPECT_EQ(platform.pointerAfterMs, c.pointerMs);
        const auto events = eventsOf(lines);
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[1], c.said);
    }
}

TEST(BoardSettings, ReadFromTheFirstAliasFileWithTheBoardsSection)
{
    testsupport::TempFolder temp;
    const std::string without = temp.file("without.ini");
    const std::string with = temp.file("with.ini");
    const std::string later = temp.file("later.ini");
    const std::string none = temp.file("none.ini");
    auto write = [](const std::string& file, const std::string& text) { std::ofstream(file) << text; };
    write(without, "[TarrowData]\nDriver=PARADOX\nPath=/srv\n");
    write(with, "[jobboard]\nKeepScreenAwake=No\nHidePointerAfter=12\n");
    write(later, "[JobBoard]\nKeepScreenAwake=yes\nHidePointerAfter=3\n");

    const auto defaults = board::BoardSettings::load({without, none});
    EXPECT_TRUE(defaults.keepScreenAwake);
    EXPECT_EQ(defaults.hidePointerAfterSeconds, 5);
    EXPECT_EQ(defaults.file, "");

    const auto read = board::BoardSettings::load({none, without, with, later});
    EXPECT_FALSE(read.keepScreenAwake);
    EXPECT_EQ(read.hidePointerAfterSeconds, 12);
    EXPECT_EQ(read.file, with);
    EXPECT_TRUE(read.problems.empty());

    // The data's alias as its file has it, its folder (which does not exist)
    // never looked at: where the start-up reads, and how long a call may wait.
    EXPECT_EQ(read.dataFolder, "/srv");
    EXPECT_EQ(read.readTimeoutSeconds, 10);
    write(without, "[TarrowData]\nDriver=PARADOX\nPath=/no/such/folder\nReadTimeout=25\n");
    const auto alias = board::BoardSettings::load({without});
    EXPECT_EQ(alias.dataFolder, "/no/such/folder");
    EXPECT_EQ(alias.readTimeoutSeconds, 25);
    EXPECT_EQ(board::BoardSettings::load({none}).dataFolder, "") << "no alias: the start-up says why";

    // A value that cannot be read keeps the default and is said.
    write(with, "[JobBoard]\nKeepScreenAwake=maybe\nHidePointerAfter=-1\n");
    const auto wrong = board::BoardSettings::load({with});
    EXPECT_TRUE(wrong.keepScreenAwake);
    EXPECT_EQ(wrong.hidePointerAfterSeconds, 5);
    EXPECT_EQ(wrong.problems, (std::vector<std::string>{
                                  "KeepScreenAwake=maybe is not yes or no",
                                  "HidePointerAfter=-1 is not a whole number of seconds from 0 to 3600"}));
}

} // namespace
