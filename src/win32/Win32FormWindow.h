#pragma once

#include "ActiveJobsForm.h"
#include "BoardWindow.h"
#include "Win32GridWindow.h"
#include "WindowClass.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace board {
class Clock;
class ShellServices;
}

namespace win32 {

// The board's window in Win32: a borderless top-level window holding the
// hidden "&Screen Size" button under the job grid's window. It builds the
// board form (board::TActiveJobsForm) over itself and passes on its shows,
// sizes, keys and the button's clicks; the form decides what they do.
class Win32FormWindow final : public board::BoardWindow {
public:
    Win32FormWindow(board::ShellServices& shell, jobdata::PendingBindings& bindings, const board::Clock* clock = nullptr);
    ~Win32FormWindow() override;
    Win32FormWindow(const Win32FormWindow&) = delete;
    Win32FormWindow& operator=(const Win32FormWindow&) = delete;

    board::TActiveJobsForm& form() { return *m_form; }
    HWND hwnd() const { return m_hwnd; }
    Win32GridWindow& jobsGrid() { return *m_grid; }

    // board::BoardWindow.
    board::Size clientSize() const override;
    board::Rect frameRect() const override;
    board::Rect desktopArea() const override;
    void moveTo(board::Point topLeft) override;
    board::Rect controlBounds(Control control) const override;
    void setControlBounds(Control control, const board::Rect& bounds) override;
    void showWindow(bool maximized) override;
    void showAgain() override;
    bool visible() const override;
    void setStayOnTop() override;
    bool stayOnTopSet() const override;
    void focusGrid() override;
    void pressButton1() override;
    bool startTimer1(int intervalMs, std::function<void()> tick) override;
    void stopTimer1() override;
    // Safe from any thread.
    void post(std::function<void()> task) override;
    // Runs `task` on the window's thread and returns once it has run: the
    // thread that reads the data asks for a login so.
    void runOnWindowThread(const std::function<void()>& task);

    // A key-down bound for one of the board's windows, before it sees it:
    // true when the board took it.
    bool keyFilter(const MSG& msg);

private:
    template <class Owner>
    friend LRESULT CALLBACK ownedWindowProc(HWND, UINT, WPARAM, LPARAM);
    bool handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    HWND control(Control c) const;
    void runPosted();

    board::ShellServices& m_shell;
    HWND m_hwnd = nullptr;
    HWND m_button1 = nullptr;
    std::unique_ptr<Win32GridWindow> m_grid;
    HWND m_focus = nullptr; // the child that had the focus when the board was left
    HFONT m_font = nullptr;
    std::function<void()> m_tick;
    bool m_timer1 = false;
    std::mutex m_postedLock;
    std::deque<std::function<void()>> m_posted;
    std::unique_ptr<board::TActiveJobsForm> m_form;
};

} // namespace win32
