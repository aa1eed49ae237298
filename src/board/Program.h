#pragma once

#include "BoardSettings.h"
#include "DataReads.h"
#include "ShellServices.h"
#include "ShowState.h"

#include <exception>
#include <memory>
#include <string>

namespace board {

class BoxPolicy;
class Journal;
class TActiveJobsForm;

// What the program asks of its platform: its global objects (the board in
// its window, then the data module), the board's window, and the event loop.
class ProgramPlatform {
public:
    virtual ~ProgramPlatform() = default;
    // Builds the board and sets `ActiveJobsForm`; throws as the creation does.
    virtual TActiveJobsForm& createBoard(ShellServices& shell) = 0;
    // Builds the data module, which binds the board and opens the tables;
    // throws as the opening does. Called on the thread that reads the data
    // (a login prompt it shows must go to the window's thread).
    virtual void createDataModule() = 0;
    virtual TActiveJobsForm* board() const = 0;
    // The data module, then the board, then the band texts; safe to repeat.
    virtual void destroyObjects() = 0;

    virtual bool boardMinimized() const = 0;
    // Back from minimised to its normal state.
    virtual void showBoardNormal() = 0;
    virtual void hideBoard() = 0;
    // Completes a maximised show where no window manager would.
    virtual void coverScreenWithoutWindowManager() = 0;

    // Whether the board's reads of its data, the data module's creation
    // among them, run on a thread of their own (the window's post() then
    // takes tasks from any thread).
    virtual bool readsOnTheirOwnThread() const { return false; }
    // Ends the process at once with `status`, letting go of nothing: what a
    // read still waiting on the file system holds cannot be let go of.
    virtual void endProcessNow(int status);

    // The board's settings for the wall screen.
    virtual BoardSettings settings() const { return BoardSettings::load(); }
    // Holds off the screen saver and the monitor's power saving while the
    // board runs; empty when done, else why it cannot be. releaseScreen()
    // lets them be again.
    virtual std::string keepScreenAwake() { return "not on this platform"; }
    virtual void releaseScreen() {}
    // Hides the pointer over the board after `ms` without a movement.
    virtual void hidePointerAfter(int ms) { (void)ms; }

    // Runs until endEventLoop's request is taken.
    virtual void runEventLoop() = 0;
    // Asks the loop to end; it ends once the request is taken.
    virtual void endEventLoop() = 0;
};

// The process: creates the board and then the data module, shows the board
// as the system asked, runs the event loop and shuts down in order. It is
// what the board asks of the program around it (ShellServices).
class Program final : public ShellServices {
public:
    // `executablePath`: the program file, whose name gives the title and
    // names the module in the start-up failure box. `journal`: where the
    // program's day is written; standard error when none is given.
    Program(ProgramPlatform& platform, BoxPolicy& boxes, const std::string& executablePath, ShowState requested,
            const Journal* journal = nullptr);
    ~Program() override;

    // Returns the exit status: 0 after the board has closed, 1 after a
    // start-up failure.
    int run();
    // Asked from outside to end (a signal, the system's session ending):
    // the board closes as at a double-click, and the journal says why.
    void endFromOutside(const std::string& why);

    std::string title() const override { return m_title; }
    void information(const std::string& text) override;
    void closeMainWindow() override;
    void restoreApplication() override;
    bool applicationMinimized() const override;
    void reportError(const FailureReport& failure) override;
    void resolved(const std::string& cause) override;
    void journal(const std::string& event, Journal::Weight weight = Journal::Weight::Routine) override;

private:
    bool createTheBoard();
    void openTheData();
    void started();
    void startFailed(std::exception_ptr failure);
    void retryStart();
    void end(int status);
    int shutDown();
    void journalData();
    void lookAfterTheScreen(const BoardSettings& settings);
    int exit(int status);

    ProgramPlatform& m_platform;
    // The thread the board's reads run on; it is joined, or left to itself
    // when a read is still out, before the board goes.
    std::unique_ptr<DataReads> m_reads;
    BoardSettings m_settings;
    BoxPolicy& m_boxes;
    std::unique_ptr<Journal> m_ownJournal;
    const Journal* m_journal;
    std::string m_module;
    std::string m_title;
    ShowState m_requested;
    bool m_minimized = false;
    bool m_everShown = false;
    bool m_closing = false;
    bool m_startedLate = false; // a start tried again behind the start-up box succeeded
    bool m_inLoop = false;
    bool m_ended = false;       // the program has ended before its event loop ran
    int m_status = 0;
};

} // namespace board
