// The board's reads on a thread of their own: while one waits on a folder
// that does not answer, the board paints its last rows, starts no other
// tick, says once which folder does not answer, and still closes at night;
// when the read answers, the box goes and the tick carries on.

#include "FormRig.h"

#include "PendingIo.h"
#include "RasterPainter.h"
#include "Table.h"
#include "ThreadReads.h"
#include "WaitingRead.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

using namespace boardtest;
using namespace std::chrono_literals;

namespace {

// The real files behind a gate: while it is shut, every open and listing
// waits (marked as a call waiting on the file system) until it opens.
class GateOpener final : public paradox::SourceOpener {
public:
    void shut()
    {
        const std::lock_guard lock(m_mutex);
        m_shut = true;
    }
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_shut = false;
        }
        m_wake.notify_all();
    }
    // Waits until a call is held at the gate; false after 30 s.
    bool waitForAHeldCall()
    {
        std::unique_lock lock(m_mutex);
        return m_wake.wait_for(lock, 30s, [this] { return m_held > 0; });
    }
    int callsHeld() const
    {
        const std::lock_guard lock(m_mutex);
        return m_held;
    }

    std::unique_ptr<paradox::ByteSource> open(const std::string& path) const override
    {
        pass(path);
        return paradox::fileOpener().open(path);
    }
    bool exists(const std::string& path) const override
    {
        pass(path);
        return paradox::fileOpener().exists(path);
    }
    std::vector<std::string> list(const std::string& folder) const override
    {
        pass(folder);
        return paradox::fileOpener().list(folder);
    }

private:
    void pass(const std::string& path) const
    {
        const paradox::PendingIo waiting(path);
        std::unique_lock lock(m_mutex);
        ++m_held;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return !m_shut; });
        --m_held;
    }

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    bool m_shut = false;
    mutable int m_held = 0;
};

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

class BoardOnADataThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_rig = std::make_unique<FormRig>(jobsInTurn(12), [this](JobFiles& files) {
            files.opener = &m_gate;
            std::ofstream(files.aliasFile(), std::ios::app) << "ReadTimeout=1\n";
        });
        m_rig->form->setDataReads(std::make_unique<board::ThreadReads>(m_posts.post()));
        m_rig->form->showFirstTime(false);
        tick();
    }
    void TearDown() override
    {
        m_gate.open();
        while (m_rig->form->readsOut() && m_posts.runNext(m_rig->window)) {
        }
        m_rig.reset();
    }
    // A whole tick: its band reads, then its table reads, each told back.
    void tick()
    {
        m_rig->window.fireTimer();
        while (m_rig->form->readsOut())
            ASSERT_TRUE(m_posts.runNext(m_rig->window));
    }
    FormRig& rig() { return *m_rig; }

    GateOpener m_gate;
    Posts m_posts;
    std::unique_ptr<FormRig> m_rig;
};

TEST_F(BoardOnADataThread, WhileAReadWaitsTheBoardShowsItsLastRowsAndSaysOnceWhichFolderDoesNotAnswer)
{
    const int place = rig().jobs().recNo();
    const auto before = pixelsOf(rig().grid, rig().host, rig().metrics);

    m_gate.shut();
    rig().window.fireTimer();
    ASSERT_TRUE(m_gate.waitForAHeldCall());
    EXPECT_TRUE(rig().form->readsOut());
    EXPECT_TRUE(rig().grid.dataHeld());
    EXPECT_EQ(pixelsOf(rig().grid, rig().host, rig().metrics), before) << "the last rows, as they were painted";
    EXPECT_TRUE(rig().grid.keyPressed(board::DBGrid::Key::Down, false)) << "taken, and nothing moves";

    // Ticks go on while the read waits, and start no other: one call at the
    // gate. Once the read has waited the alias's ReadTimeout, one box says so.
    rig().shell.calls.clear();
    for (int k = 0; k < 3000 && rig().shell.count("error:unanswered") == 0; ++k) {
        rig().window.fireTimer();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(rig().shell.count("error:unanswered"), 1);
    EXPECT_EQ(m_gate.callsHeld(), 1);
    const board::FailureReport& report = rig().shell.errors.back();
    EXPECT_EQ(report.message, "The data folder " + rig().files.dataFolder()
                                  + " does not answer: nothing has come back for more than 1 s")
        << "the look at the folder is what waits, so no file is named";
    rig().window.fireTimer();
    EXPECT_EQ(rig().shell.count("error:unanswered"), 1) << "one box, not one a tick";
    EXPECT_EQ(rig().shell.count("restore"), 0) << "no tick's steps ran";

    // The read answers: the box closes by itself, the tick goes on.
    m_gate.open();
    while (rig().form->readsOut())
        ASSERT_TRUE(m_posts.runNext(rig().window));
    EXPECT_EQ(rig().shell.count("resolved:unanswered"), 1);
    EXPECT_EQ(rig().shell.count("resolved:tick"), 1);
    EXPECT_FALSE(rig().grid.dataHeld());
    EXPECT_EQ(rig().jobs().recNo(), place);
}

TEST_F(BoardOnADataThread, TheNightlyCloseComesOnTimeWhileAReadWaits)
{
    m_gate.shut();
    rig().window.fireTimer();
    ASSERT_TRUE(m_gate.waitForAHeldCall());
    rig().shell.calls.clear();
    rig().clock.value = testsupport::at(0, 30);
    rig().window.fireTimer();
    EXPECT_EQ(rig().shell.calls, (std::vector<std::string>{"close"}));
}

} // namespace
