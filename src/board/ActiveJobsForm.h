#pragma once

#include "BoardPicture.h"
#include "BoardWindow.h"
#include "CellColours.h"
#include "DBGrid.h"
#include "DataFacts.h"
#include "DataModule.h"
#include "DataReads.h"
#include "FormResizer.h"
#include "GridFeed.h"
#include "LampControl.h"
#include "LampImages.h"
#include "PictureMaker.h"
#include "ResolutionScaling.h"
#include "RowsTranscript.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace board {

class Clock;
class ShellServices;

// The board: a borderless window filled by the job grid, with a hidden
// "&Screen Size" button under the grid and three hidden lamp controls. Every
// decision of the form is made here; its window (BoardWindow) only shows it
// and passes on what happens to it.
//
// Two threads share it, and nothing by convention. The window's thread runs
// the handlers, the grid and the boxes. The thread that reads the data
// (DataReads) alone touches the data module, the band colour texts, the
// grid's reads (PictureMaker) and the colour hook: every read is a piece of
// work handed to it with what the grid asks for (DBGrid::Request), and it
// hands back by value what the window needs: a finished picture of the rows,
// the failure if any, and the facts of the data (ReadsOutcome). The window
// paints only pictures; it never reads a file once the board is up.
class TActiveJobsForm final : private GridFeed {
public:
    // Builds the board from its design: the grid (made by the window) set up,
    // the lamps and the grid's reads waiting in `bindings` for
    // "JobsDM.JobsDS", the timer started; then FormCreate runs. The window
    // stays hidden. `geometry`: the design as scaled to the display's
    // resolution, which the window was built to; its fonts are the grid's.
    TActiveJobsForm(BoardWindow& window, DBGrid& grid, ShellServices& shell, jobdata::PendingBindings& bindings,
                    const Clock* clock = nullptr, const BoardGeometry& geometry = {});
    ~TActiveJobsForm() override;
    TActiveJobsForm(const TActiveJobsForm&) = delete;
    TActiveJobsForm& operator=(const TActiveJobsForm&) = delete;

    static constexpr Size kDesignSize{1384, 1012};
    static constexpr Rect kButton1Bounds{1184, 760, 75, 25};
    static constexpr Rect kJobsGridBounds{0, 0, 1400, 995};
    static constexpr int kTimer1Interval = 5000;

    // The design's components.
    DBGrid& JobsGrid;
    LampControl wwCheckBox1{"wwCheckBox1"};
    LampControl wwCheckBox2{"wwCheckBox2"};
    LampControl IncyCB{"IncyCB"};
    LampImages LEDImages;
    FormResizer FormResizer1;

    // Handlers.
    void FormCreate();
    // The show routine: its two reads (the band colours, the filter) run on
    // the thread that reads the data, its steps on screen between and after
    // them; the routine ends when the last of them is told back.
    void FormShow();
    void FormResize();
    void Timer1Timer();
    void JobsGridDblClick();
    void Button1Click();
    // The colour hook, for the row the grid's reads have made current: run
    // on the thread that reads the data.
    void JobsGridCalcCellColors(engine::Field* field, int state, bool highlight, CellFont& font, Rgb& brush);

    // From the shell and the window.
    // The first show: the show routine, then (it has ended) the board placed
    // and shown, normal or maximised, and `then`.
    void showFirstTime(bool maximized, std::function<void()> then = {});
    // The window was shown at the program's asking (not the window system's own).
    void shown();
    // S, with or without Alt, presses Button1 whatever has the focus; false
    // for any other key, which the window handles itself.
    bool keyPressed(char key, bool ctrl, bool meta);
    void stopTimer() { m_window.stopTimer1(); }
    // Timer1 from now on, as at the board's creation.
    void startTimer();

    // Where the board's reads of its data run: the program's thread for
    // them (`reads` outlives the board's use of it), or, when none is given,
    // at once on the caller's thread.
    void setDataReads(DataReads* reads) { m_reads = reads ? reads : &m_inlineReads; }
    // Runs `work` on the thread that reads the data (the program's start-up
    // builds the data module so), then tells `done`, on the window's thread,
    // what it threw.
    void readData(std::function<void()> work, std::function<void(std::exception_ptr failure)> done);
    // Where the start-up is about to read, and how long one call may wait
    // (the alias as its file has it), until the reads tell the facts.
    void expectData(const std::string& folder, int readTimeoutSeconds);
    // The data module has been built: ticks and shows go on from here.
    void dataReady() { m_dataReady = true; }
    // Reads handed over that have not been told back: while they are out the
    // board paints its last picture, and at the end it must not touch the data.
    bool readsOut() const { return m_reads->busy(); }
    // The data's facts as the last reads told them.
    const DataFacts& dataFacts() const { return m_facts; }
    bool firstShow() const { return FirstShow; }
    bool showRoutineRunning() const { return m_inShow; }
    bool stayOnTop() const { return m_stayOnTop; }
    int showRuns() const { return m_showRuns; }
    BoardWindow& window() { return m_window; }

    // The grid's column list as designed.
    static std::vector<std::string> designedColumns();

private:
    // What a piece of reads hands back to the window's thread.
    struct ReadsOutcome {
        std::exception_ptr failure;
        std::shared_ptr<const BoardPicture> picture; // null when nothing the grid shows changed
        int answering = 0;                           // the grid's request it was made for
        DataFacts facts;
    };
    using ReadsDone = std::function<void(const ReadsOutcome& outcome)>;

    // On the thread that reads the data (ActiveJobsFormReads.cpp).
    void applyRequest(const DBGrid::Request& request);
    DataFacts readFacts() const;
    void describeRow(PictureRow& row);
    // Hands `work` over with the grid's request; `done` on the window's thread.
    void runReads(std::function<void()> work, ReadsDone done);
    void takeOutcome(const ReadsOutcome& outcome);
    void journalRestructures(const DataFacts& facts);
    void viewChanged(bool rowsWanted) override;

    // The show routine's steps (ActiveJobsFormShow.cpp).
    void showStepsBetween(int found);
    void showFailed(std::exception_ptr failure);
    void showEnded();
    void makeStayOnTop();
    void place();

    // The tick's (ActiveJobsFormTick.cpp).
    void tickTable();
    bool inNightlyClose() const;
    void tickFailed(std::exception_ptr failure);
    void readsStillOut();
    void nightlyClose(const std::string& why);
    void paintDone();

    BoardWindow& m_window;
    ShellServices& m_shell;
    const Clock* m_clock;
    std::unique_ptr<Clock> m_ownClock;
    bool FirstShow = false;
    bool m_inShow = false;
    bool m_stayOnTop = false;
    bool m_placed = false;
    bool m_showingFirst = false;       // the first show's own showWindow: the routine has run
    bool m_suppressShowRoutine = false;
    std::function<void()> m_afterShow; // what the first show does once its routine has ended
    InlineReads m_inlineReads;
    DataReads* m_reads = &m_inlineReads;
    bool m_dataReady = false;
    DataFacts m_facts;
    bool m_rowsAsked = false;          // a read for rows the grid lacks is out
    bool m_pictureFailed = false;      // the last picture had a cell that could not be decided
    bool m_unansweredReported = false; // the box for a call that has not answered is open
    int m_showRuns = 0;
    std::array<int, 2> m_reopensSeen{}; // the options and the order table's reopens last told
    std::optional<RowsTranscriptFile> m_transcript = RowsTranscriptFile::fromEnvironment();

    // The thread that reads the data's alone.
    PictureMaker m_gridReads;
    bool m_bandsLoaded = false; // a show has set the band texts: pictures can be made
    std::optional<jobdata::ScopedBinding> m_binding;
};

// The process-wide reference to the program's board, set and emptied by the
// program's owner of its global objects.
extern TActiveJobsForm* ActiveJobsForm;

} // namespace board
