#pragma once

// The board form without a window system: a window that does what Qt's does
// when the form asks (a show is told back at once; setting stay-on-top hides
// it), posted tasks and Timer1 run when the test says, a shell that records
// what it is asked, and the data module built after the form, as the program
// builds them.

#include "ActiveJobsForm.h"
#include "BandColours.h"
#include "BoardWindow.h"
#include "FixedMetrics.h"
#include "GridRig.h"
#include "JobsDM.h"
#include "SettableClock.h"
#include "ShellServices.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace boardtest {

class FakeWindow final : public board::BoardWindow {
public:
    board::TActiveJobsForm* form = nullptr;
    board::Size size{1384, 1012};
    board::Rect desktop{0, 0, 1920, 1080};
    board::Point topLeft;
    board::Rect button1 = board::TActiveJobsForm::kButton1Bounds;
    board::Rect jobsGrid = board::TActiveJobsForm::kJobsGridBounds;
    bool isVisible = false;
    bool maximized = false;
    bool onTop = false;
    int gridFocusRequests = 0;
    int timerInterval = 0;
    std::function<void()> timerTick;
    std::deque<std::function<void()>> posted; // guarded by m_postedLock

    board::Size clientSize() const override { return size; }
    board::Rect frameRect() const override { return {topLeft.x, topLeft.y, size.width, size.height}; }
    board::Rect desktopArea() const override { return desktop; }
    void moveTo(board::Point p) override { topLeft = p; }
    board::Rect controlBounds(Control c) const override { return c == Control::Button1 ? button1 : jobsGrid; }
    void setControlBounds(Control c, const board::Rect& r) override { (c == Control::Button1 ? button1 : jobsGrid) = r; }
    void showWindow(bool max) override
    {
        maximized = max;
        showAgain();
    }
    void showAgain() override
    {
        isVisible = true;
        form->shown(); // Qt tells a show the program asked for at once
    }
    bool visible() const override { return isVisible; }
    void setStayOnTop() override
    {
        onTop = true;
        isVisible = false; // Qt hides a window whose flags change
    }
    bool stayOnTopSet() const override { return onTop; }
    void focusGrid() override { ++gridFocusRequests; }
    void pressButton1() override { form->Button1Click(); }
    bool startTimer1(int intervalMs, std::function<void()> tick) override
    {
        timerInterval = intervalMs;
        timerTick = std::move(tick);
        return true;
    }
    void stopTimer1() override { timerInterval = 0; }
    // Any thread may post, as to a real window.
    void post(std::function<void()> task) override
    {
        {
            const std::lock_guard lock(m_postedLock);
            posted.push_back(std::move(task));
        }
        m_postedWake.notify_all();
    }

    // Runs what is posted, including what those tasks post in turn.
    void runPosted()
    {
        while (auto task = takePosted())
            task();
    }
    // Waits up to 30 s for a post, then runs what is posted; false if none came.
    bool waitAndRunPosted()
    {
        {
            std::unique_lock lock(m_postedLock);
            if (!m_postedWake.wait_for(lock, std::chrono::seconds(30), [this] { return !posted.empty(); }))
                return false;
        }
        runPosted();
        return true;
    }
    // Timer1 fires, and the event loop goes on to what it posted.
    void fireTimer()
    {
        if (timerInterval > 0 && timerTick)
            timerTick();
        runPosted();
    }

private:
    std::function<void()> takePosted()
    {
        const std::lock_guard lock(m_postedLock);
        if (posted.empty())
            return {};
        auto task = std::move(posted.front());
        posted.pop_front();
        return task;
    }
    std::mutex m_postedLock;
    std::condition_variable m_postedWake;
};

// Records every call in order: "information", "close", "restore",
// "error:<cause>", "resolved:<cause>"; every box returns at once.
class RecordedShell final : public board::ShellServices {
public:
    std::vector<std::string> calls;
    std::vector<std::string> informations;
    std::vector<board::FailureReport> errors;
    // Runs inside information(), while the box would be open.
    std::function<void()> whileBoxOpen;

    std::string title() const override { return "Jobboard"; }
    void information(const std::string& text) override
    {
        calls.push_back("information");
        informations.push_back(text);
        if (whileBoxOpen)
            whileBoxOpen();
    }
    void closeMainWindow() override { calls.push_back("close"); }
    void restoreApplication() override { calls.push_back("restore"); }
    bool applicationMinimized() const override { return false; }
    void reportError(const board::FailureReport& failure) override
    {
        calls.push_back("error:" + failure.cause);
        errors.push_back(failure);
    }
    void resolved(const std::string& cause) override { calls.push_back("resolved:" + cause); }
    void journal(const std::string& event, board::Journal::Weight) override { journalled.push_back(event); }
    std::vector<std::string> journalled;
    int count(const std::string& call) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
};

// The board's objects over the fake window, built when asked as the program
// builds them: the form first, then the data module that binds it; let go
// the other way.
struct BoardObjects {
    explicit BoardObjects(const std::vector<Row>& jobs)
        : files(jobs)
        , grid(host, metrics)
    {
    }
    ~BoardObjects() { destroy(); }
    BoardObjects(const BoardObjects&) = delete;
    BoardObjects& operator=(const BoardObjects&) = delete;

    board::TActiveJobsForm& createForm(board::ShellServices& shell)
    {
        form = std::make_unique<board::TActiveJobsForm>(window, grid, shell, bindings, &clock);
        window.form = form.get();
        return *form;
    }
    void createModule()
    {
        jobdata::DataModuleSettings settings = files.settings();
        settings.bindings = &bindings;
        settings.reference = &jobdata::JobsDM;
        module = std::make_unique<jobdata::TJobsDM>(std::move(settings));
    }
    // The module, then the form, then the band texts; safe to repeat.
    void destroy()
    {
        module.reset();
        form.reset();
        board::BandColours.release();
    }

    engine::Table& jobs() { return module->JobsTable; }

    JobFiles files;
    testsupport::FixedMetrics metrics;
    FakeHost host;
    FakeWindow window;
    testsupport::SettableClock clock;
    jobdata::PendingBindings bindings;
    board::DBGrid grid;
    std::unique_ptr<board::TActiveJobsForm> form;
    std::unique_ptr<jobdata::TJobsDM> module;
};

// The board built at once, with a shell that records what it is asked.
struct FormRig : BoardObjects {
    // `alter` changes the files before the module first reads them.
    explicit FormRig(const std::vector<Row>& jobs, const std::function<void(JobFiles&)>& alter = {})
        : BoardObjects(jobs)
    {
        if (alter)
            alter(files);
        createForm(shell);
        createModule();
        form->dataReady();
    }
    ~FormRig() { destroy(); } // before the shell the form reports to goes

    RecordedShell shell;
};

} // namespace boardtest
