#pragma once

#include "BoxPolicy.h"
#include "Program.h"
#include "ProgramObjects.h"
#include "ShowState.h"
#include "Win32BoxHost.h"
#include "Win32FormWindow.h"
#include "Win32PointerHider.h"

#include <memory>
#include <string>

namespace board {
class Clock;
}

namespace win32 {

// The program on Win32: the platform under board::Program, which makes every
// decision of the start-up, the show state, restoring and closing. This
// builds the global objects, works the board's window and runs the message
// loop when the program asks.
class Win32Shell final : public board::ProgramPlatform {
public:
    // `clock`: the board's clock; the system's local clock when none is given.
    // `journal`: where the board's day is written; standard error when none
    // is given.
    Win32Shell(const std::string& executablePath, const board::ShowStateSource& showState,
               const board::Clock* clock = nullptr, const board::Journal* journal = nullptr);
    ~Win32Shell() override;
    Win32Shell(const Win32Shell&) = delete;
    Win32Shell& operator=(const Win32Shell&) = delete;

    // Returns the exit status: 0 after the board has closed, 1 after a
    // start-up failure.
    int run() { return m_program.run(); }

    // board::ProgramPlatform.
    board::TActiveJobsForm& createBoard(board::ShellServices& shell) override;
    void createDataModule() override;
    board::TActiveJobsForm* board() const override { return m_objects.board(); }
    void destroyObjects() override;
    bool boardMinimized() const override;
    void showBoardNormal() override;
    void hideBoard() override;
    void coverScreenWithoutWindowManager() override {} // Windows places every window itself
    bool readsOnTheirOwnThread() const override { return true; }
    void runEventLoop() override;
    void endEventLoop() override;
    // The system's display-required state, while the board runs.
    std::string keepScreenAwake() override;
    void releaseScreen() override;
    void hidePointerAfter(int ms) override;

private:
    HWND boardWindow() const;

    Win32BoxHost m_boxHost;
    board::BoxPolicy m_boxes{m_boxHost};
    board::ProgramObjects<Win32FormWindow> m_objects;
    const board::Clock* m_clock;
    std::unique_ptr<Win32PointerHider> m_pointer;
    board::Program m_program;
};

} // namespace win32
