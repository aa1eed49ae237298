#pragma once

#include "EndSignals.h"
#include "Program.h"
#include "PointerHider.h"
#include "QtProgramObjects.h"
#include "ScreenAwake.h"
#include "ShowState.h"

#include <QString>

#include <memory>

namespace board {
class Clock;
}

namespace app {

class Application;

// The program on Qt: the platform under board::Program, which makes every
// decision of the start-up, the show state, restoring and closing. This
// builds the global objects, works the board's window and runs Qt's event
// loop when the program asks.
class Shell final : public board::ProgramPlatform {
public:
    // `clock`: the board's clock; the system's local clock when none is given.
    Shell(Application& application, const QString& executablePath, const board::ShowStateSource& showState,
          const board::Clock* clock = nullptr);
    ~Shell() override;

    // Returns the exit status: 0 after the board has closed, 1 after a
    // start-up failure.
    int run() { return m_program.run(); }
    std::string title() const { return m_program.title(); }

    // board::ProgramPlatform.
    board::TActiveJobsForm& createBoard(board::ShellServices& shell) override;
    void createDataModule() override;
    board::TActiveJobsForm* board() const override { return m_objects.board(); }
    void destroyObjects() override { m_objects.destroy(); }
    bool boardMinimized() const override;
    void showBoardNormal() override;
    void hideBoard() override;
    void coverScreenWithoutWindowManager() override;
    bool readsOnTheirOwnThread() const override { return true; }
    std::string keepScreenAwake() override { return m_screen.hold(); }
    void releaseScreen() override { m_screen.release(); }
    void hidePointerAfter(int ms) override;
    void runEventLoop() override;
    void endEventLoop() override;

private:
    Application& m_app;
    ScreenAwake m_screen;
    std::unique_ptr<EndSignals> m_signals;
    widgets::ProgramObjects m_objects;
    std::unique_ptr<PointerHider> m_pointer;
    const board::Clock* m_clock;
    board::Program m_program;
};

} // namespace app
