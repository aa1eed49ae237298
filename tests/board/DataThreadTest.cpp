// The board's reads on a thread of their own: while one waits on a folder
// that does not answer, the board paints its last rows, starts no other
// tick, says once which folder does not answer, and still closes at night;
// when the read answers, the box goes and the tick carries on.

#include "FormRig.h"

#include "BoxPolicy.h"
#include "FakeBoxes.h"
#include "PendingIo.h"
#include "Program.h"
#include "RasterPainter.h"
#include "Table.h"
#include "ThreadReads.h"
#include "WaitingRead.h"
#include "WatchedOpener.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

using namespace boardtest;
using namespace std::chrono_literals;

namespace {

// The real files behind a gate: while it is shut, every call waits (marked
// as a call waiting on the file system) until it opens.
using GateOpener = testsupport::WatchedOpener;

// What the reads' thread posts, handed to the window's own queue by the test.
class Posts {
public:
    board::ThreadReads::Post post()
    {
        return [this](std::function<void()> task) {
            {
                const std::lock_guard lock(m_mutex);
                m_tasks.push_back(std::move(task));
            }
            m_wake.notify_all();
        };
    }
    // Waits for one post (30 s at most) and runs it with what it posts in turn.
    bool runNext(FakeWindow& window)
    {
        std::unique_lock lock(m_mutex);
        if (!m_wake.wait_for(lock, 30s, [this] { return !m_tasks.empty(); }))
            return false;
        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        task();
        window.runPosted();
        return true;
    }
    // Runs what has been posted so far, without waiting.
    void runReady(FakeWindow& window)
    {
        for (;;) {
            std::unique_lock lock(m_mutex);
            if (m_tasks.empty())
                return;
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            window.runPosted();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
};

std::vector<std::uint32_t> pixelsOf(board::DBGrid& grid, const FakeHost& host, const board::FontMetrics& metrics)
{
    testsupport::RasterPainter painter(host.size.width, host.size.height, metrics);
    grid.paint(painter);
    grid.paintEnded();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < host.size.height; ++y)
        for (int x = 0; x < host.size.width; ++x)
            pixels.push_back(painter.pixel(x, y));
    return pixels;
}

TEST(ThreadReads, RunsTheWorkElsewhereAndTellsItsEndThroughThePost)
{
    Posts posts;
    FakeWindow window;
    board::ThreadReads reads(posts.post());
    const auto caller = std::this_thread::get_id();
    std::thread::id worker;
    std::exception_ptr told;
    bool done = false;
    reads.run([&] {
        worker = std::this_thread::get_id();
        throw std::runtime_error("the folder is gone");
    }, [&](std::exception_ptr failure) {
        done = true;
        told = failure;
    });
    EXPECT_TRUE(reads.busy());
    ASSERT_TRUE(posts.runNext(window));
    EXPECT_TRUE(done);
    EXPECT_FALSE(reads.busy());
    EXPECT_NE(worker, caller);
    ASSERT_TRUE(told);
    EXPECT_THROW(std::rethrow_exception(told), std::runtime_error);
}

TEST(ThreadReads, ARunThatNeverAnswersDoesNotHoldItsOwnersEnd)
{
    GateOpener gate;
    gate.shut();
    Posts posts;
    {
        board::ThreadReads reads(posts.post());
        reads.run([&] { gate.list("/nowhere"); }, [](std::exception_ptr) { ADD_FAILURE() << "told after its owner went"; });
        ASSERT_TRUE(gate.waitForAHeldCall());
    } // gone while its read waits: it must not wait for it
    gate.open(); // the left thread ends by itself, and posts nothing
    for (int k = 0; k < 3000 && gate.callsHeld() > 0; ++k)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(gate.callsHeld(), 0);
}

// The board as the program runs it: its data module built, and every read
// made, on a thread of their own, whose ends the test runs on its own thread
// (the window's); the files reached through `opener`, the alias's
// ReadTimeout 1 s. Built, shown and ticked once.
class BoardReadingOnItsOwnThread {
public:
    BoardReadingOnItsOwnThread(const std::vector<Row>& jobs, const paradox::SourceOpener& opener)
        : objects(jobs)
    {
        objects.files.opener = &opener;
        std::ofstream(objects.files.aliasFile(), std::ios::app) << "ReadTimeout=1\n";
        objects.createForm(shell);
        reads = std::make_unique<board::ThreadReads>(posts.post());
        objects.form->setDataReads(reads.get());
        std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("not built"));
        objects.form->readData([this] { objects.createModule(); }, [&](std::exception_ptr f) { failure = f; });
        settle();
        if (failure)
            std::rethrow_exception(failure);
        objects.form->dataReady();
        objects.form->showFirstTime(false);
        settle();
        tick();
    }
    ~BoardReadingOnItsOwnThread()
    {
        while (objects.form->readsOut() && posts.runNext(objects.window)) {
        }
        // As the program ends: the thread first, then the module and the board.
        objects.form->setDataReads(nullptr);
        reads.reset();
        objects.destroy();
    }
    // A whole tick: its band reads, then its table reads, each told back.
    void tick()
    {
        objects.window.fireTimer();
        settle();
    }
    // Every read handed over told back.
    void settle()
    {
        while (objects.form->readsOut())
            if (!posts.runNext(objects.window))
                throw std::runtime_error("a read was not told back within 30 s");
    }
    board::DBGrid& grid() { return objects.grid; }
    // The grid's current row, as its last picture has it.
    int current() const { return objects.grid.picture() ? objects.grid.picture()->current : -2; }

    Posts posts;
    BoardObjects objects;
    RecordedShell shell;
    std::unique_ptr<board::ThreadReads> reads;
};

class BoardOnADataThread : public ::testing::Test {
protected:
    void TearDown() override { m_gate.open(); }
    BoardReadingOnItsOwnThread& rig() { return m_rig; }

    GateOpener m_gate;
    BoardReadingOnItsOwnThread m_rig{jobsInTurn(12), m_gate};
};

TEST_F(BoardOnADataThread, WhileAReadWaitsTheBoardShowsItsLastRowsAndSaysOnceWhichFolderDoesNotAnswer)
{
    const int place = rig().current();
    const auto before = pixelsOf(rig().grid(), rig().objects.host, rig().objects.metrics);

    m_gate.shut();
    rig().objects.window.fireTimer();
    ASSERT_TRUE(m_gate.waitForAHeldCall());
    EXPECT_TRUE(rig().objects.form->readsOut());
    EXPECT_EQ(pixelsOf(rig().grid(), rig().objects.host, rig().objects.metrics), before)
        << "the last rows, as they were painted";
    // A key moves the grid through the rows its picture holds; the table
    // follows with the next read.
    EXPECT_TRUE(rig().grid().keyPressed(board::DBGrid::Key::Down, false));
    EXPECT_EQ(rig().grid().shown().current(), place + 1);

    // Ticks go on while the read waits, and start no other: one call at the
    // gate. Once the read has waited the alias's ReadTimeout, one box says so.
    rig().shell.calls.clear();
    for (int k = 0; k < 3000 && rig().shell.count("error:unanswered") == 0; ++k) {
        rig().objects.window.fireTimer();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(rig().shell.count("error:unanswered"), 1);
    EXPECT_EQ(m_gate.callsHeld(), 1);
    const board::FailureReport& report = rig().shell.errors.back();
    EXPECT_EQ(report.message, "The data folder " + rig().objects.files.dataFolder()
                                  + " does not answer: nothing has come back for more than 1 s")
        << "the look at the folder is what waits, so no file is named";
    rig().objects.window.fireTimer();
    EXPECT_EQ(rig().shell.count("error:unanswered"), 1) << "one box, not one a tick";
    EXPECT_EQ(rig().shell.count("restore"), 0) << "no tick's steps ran";

    // The read answers: the box closes by itself, the tick goes on.
    m_gate.open();
    rig().settle();
    EXPECT_EQ(rig().shell.count("resolved:unanswered"), 1);
    EXPECT_EQ(rig().shell.count("resolved:tick"), 1);
    EXPECT_EQ(rig().current(), place + 1) << "the table's current row followed the grid";
    EXPECT_EQ(rig().grid().shown().current(), place + 1);
}

TEST_F(BoardOnADataThread, AMoveBeyondThePicturePaintsTheLastRowsUntilItsRowsCome)
{
    // A window of a few rows over the 12 jobs: its picture holds the window
    // and as many rows again after it.
    board::DBGrid& grid = rig().grid();
    rig().objects.host.size.height = 150;
    grid.resized();
    rig().settle();
    const int rows = grid.visibleRows();
    ASSERT_GE(rows, 2);
    ASSERT_LT(3 * rows, 12);
    ASSERT_TRUE(grid.picture());
    EXPECT_EQ(grid.picture()->firstRow, 0);
    EXPECT_EQ(static_cast<int>(grid.picture()->rows.size()), 2 * rows);

    // A tick's read waits; the grid's reads queue behind it.
    m_gate.shut();
    rig().objects.window.fireTimer();
    ASSERT_TRUE(m_gate.waitForAHeldCall());
    // A page on lies in the picture: painted at once.
    grid.keyPressed(board::DBGrid::Key::PageDown, false);
    EXPECT_EQ(grid.shown().current(), rows);
    EXPECT_EQ(grid.shown().windowTop(), 1);
    // The last row lies beyond it: the grid goes on painting the rows it has.
    grid.keyPressed(board::DBGrid::Key::End, true);
    EXPECT_EQ(grid.view().current(), 11);
    EXPECT_EQ(grid.shown().current(), rows) << "the rows painted are those the picture holds";

    m_gate.open();
    rig().settle();
    EXPECT_EQ(grid.shown().current(), 11);
    EXPECT_EQ(grid.shown().windowTop(), 12 - rows);
    EXPECT_TRUE(grid.picture()->rowAt(11));
    EXPECT_EQ(grid.picture()->current, 11) << "the table followed";
}

TEST_F(BoardOnADataThread, TheNightlyCloseComesOnTimeWhileAReadWaits)
{
    m_gate.shut();
    rig().objects.window.fireTimer();
    ASSERT_TRUE(m_gate.waitForAHeldCall());
    rig().shell.calls.clear();
    rig().objects.clock.value = testsupport::at(0, 30);
    rig().objects.window.fireTimer();
    EXPECT_EQ(rig().shell.calls, (std::vector<std::string>{"close"}));
}

} // namespace

namespace {

// Jobs whose order on the board is far from their order in the file (the
// order of their primary key): the job listed after another lies about a
// thousand records from it, so a page of the list reads a block per row.
std::vector<Row> spreadOverTheFile(std::vector<Row> jobs)
{
    for (std::size_t i = 0; i < jobs.size(); ++i)
        setField(jobs[(i * 997) % jobs.size()], "DueDate",
                 paradox::Date{testsupport::kTestDay + 1 + static_cast<std::int32_t>(i)});
    return jobs;
}

// The board on a table of many jobs spread over more blocks than the reader
// keeps, read through a watch that tells which thread reads.
class BoardOnAWatchedShare : public ::testing::Test {
protected:
    void TearDown() override { m_watch.slowEachCallBy(0ms); }
    BoardReadingOnItsOwnThread& rig() { return m_rig; }

    testsupport::WatchedOpener m_watch;
    BoardReadingOnItsOwnThread m_rig{spreadOverTheFile(jobsInTurn(4000)), m_watch};
};

TEST_F(BoardOnAWatchedShare, OnceTheBoardIsUpItsWindowReadsNoFile)
{
    const auto window = std::this_thread::get_id();
    m_watch.forget();
    for (int page = 0; page < 6; ++page) {
        rig().grid().keyPressed(board::DBGrid::Key::PageDown, false);
        rig().posts.runReady(rig().objects.window);
        pixelsOf(rig().grid(), rig().objects.host, rig().objects.metrics);
        rig().tick();
        pixelsOf(rig().grid(), rig().objects.host, rig().objects.metrics);
    }
    EXPECT_EQ(m_watch.callsBy(window), 0) << "the window's thread read the share";
    EXPECT_GT(m_watch.calls(), 0) << "the ticks read, on their own thread";
}

TEST_F(BoardOnAWatchedShare, AReadThatKeepsAnsweringOpensNoBoxHoweverLongItTakes)
{
    // Every call answers in well under the alias's ReadTimeout of 1 s; the
    // tick's reads together take longer than that.
    m_watch.slowEachCallBy(300ms);
    rig().shell.calls.clear();
    const auto started = std::chrono::steady_clock::now();
    rig().objects.window.fireTimer();
    for (int k = 0; k < 6000 && rig().objects.form->readsOut(); ++k) {
        std::this_thread::sleep_for(20ms);
        if (k % 5 == 0)
            rig().objects.window.fireTimer();
        rig().posts.runReady(rig().objects.window);
    }
    ASSERT_FALSE(rig().objects.form->readsOut());
    EXPECT_GT(std::chrono::steady_clock::now() - started, 1500ms) << "the tick's reads took longer than ReadTimeout";
    EXPECT_EQ(rig().shell.count("error:unanswered"), 0);
    EXPECT_EQ(rig().shell.count("resolved:tick"), 1);
}

} // namespace

namespace {

// The program as the shells run it: the board built, then the data module
// built and every read made on a thread of their own, while the window's
// thread (the test's) runs the event loop, here a script.
class ThreadedPlatform final : public board::ProgramPlatform {
public:
    ThreadedPlatform(const std::vector<Row>& jobs, const paradox::SourceOpener& opener) : objects(jobs)
    {
        objects.files.opener = &opener;
        boardSettings.keepScreenAwake = false;
        boardSettings.hidePointerAfterSeconds = 0;
    }

    board::TActiveJobsForm& createBoard(board::ShellServices& shell) override { return objects.createForm(shell); }
    void createDataModule() override
    {
        moduleBuiltOn = std::this_thread::get_id();
        objects.createModule();
    }
    board::TActiveJobsForm* board() const override { return objects.form.get(); }
    void destroyObjects() override { objects.destroy(); }
    bool boardMinimized() const override { return false; }
    void showBoardNormal() override {}
    void hideBoard() override {}
    void coverScreenWithoutWindowManager() override {}
    bool readsOnTheirOwnThread() const override { return true; }
    board::BoardSettings settings() const override { return boardSettings; }
    void runEventLoop() override { loop(); }
    void endEventLoop() override { ended = true; }

    // Runs what the reads thread and the board post until `done` (30 s at most).
    bool pumpUntil(const std::function<bool()>& done)
    {
        while (!done())
            if (!objects.window.waitAndRunPosted())
                return false;
        return true;
    }

    BoardObjects objects;
    board::BoardSettings boardSettings;
    std::function<void()> loop;
    std::thread::id moduleBuiltOn;
    bool ended = false;
};

TEST(ProgramOnADataThread, BuildsItsDataAndRunsWithoutItsWindowReadingAFile)
{
    testsupport::WatchedOpener watch;
    ThreadedPlatform platform(spreadOverTheFile(jobsInTurn(2000)), watch);
    FakeBoxes boxes;
    board::BoxPolicy policy(boxes);
    board::Program program(platform, policy, "/opt/tarrow/bin/JobBoard", board::ShowState::Normal);
    const auto window = std::this_thread::get_id();
    platform.loop = [&] {
        board::TActiveJobsForm& form = *platform.objects.form;
        // The start goes on once the module is built: the board shown.
        ASSERT_TRUE(platform.pumpUntil([&] { return platform.objects.window.visible() && !form.readsOut(); }));
        ASSERT_TRUE(platform.objects.grid.picture());
        EXPECT_EQ(platform.objects.grid.picture()->rowCount, 2000);
        // The first tick shows the board anew on top, whose show routine
        // goes back to the first job; then pages and ticks.
        platform.objects.window.fireTimer();
        ASSERT_TRUE(platform.pumpUntil([&] { return !form.readsOut(); }));
        for (int k = 0; k < 3; ++k) {
            platform.objects.grid.keyPressed(board::DBGrid::Key::PageDown, false);
            platform.objects.window.fireTimer();
            ASSERT_TRUE(platform.pumpUntil([&] { return !form.readsOut(); }));
        }
        EXPECT_EQ(platform.objects.grid.shown().current(), 3 * platform.objects.grid.visibleRows());
        EXPECT_EQ(platform.objects.grid.picture()->current, 3 * platform.objects.grid.visibleRows())
            << "the table followed the grid";
        form.JobsGridDblClick();
    };
    EXPECT_EQ(program.run(), 0);
    EXPECT_TRUE(platform.ended);
    EXPECT_NE(platform.moduleBuiltOn, std::thread::id());
    EXPECT_NE(platform.moduleBuiltOn, window) << "the module is built on the thread that reads the data";
    EXPECT_EQ(watch.callsBy(window), 0) << "the window's thread read the data";
    EXPECT_GT(watch.calls(), 0);
    EXPECT_FALSE(platform.objects.form) << "let go of at the end";
}

} // namespace
