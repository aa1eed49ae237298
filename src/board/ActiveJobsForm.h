#pragma once

#include "BoardWindow.h"
#include "Colour.h"
#include "DataReads.h"
#include "DBGrid.h"
#include "DataModule.h"
#include "FormResizer.h"
#include "LampControl.h"
#include "LampImages.h"
#include "RowsTranscript.h"

#include <array>
#include <exception>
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
class TActiveJobsForm {
public:
    // Builds the board from its design: the grid (made by the window) set up,
    // the lamps and the grid waiting in `bindings` for "JobsDM.JobsDS", the
    // timer started; then FormCreate runs. The window stays hidden.
    TActiveJobsForm(BoardWindow& window, DBGrid& grid, ShellServices& shell, jobdata::PendingBindings& bindings,
                    const Clock* clock = nullptr);
    ~TActiveJobsForm();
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
    void FormShow();
    void FormResize();
    void Timer1Timer();
    void JobsGridDblClick();
    void Button1Click();
    void JobsGridCalcCellColors(engine::Field* field, int state, bool highlight, DBGrid::CellFont& font, Rgb& brush);

    // From the shell and the window.
    void showFirstTime(bool maximized);
    // The window was shown at the program's asking (not the window system's own).
    void shown();
    // S, with or without Alt, presses Button1 whatever has the focus; false
    // for any other key, which the window handles itself.
    bool keyPressed(char key, bool ctrl, bool meta);
    void stopTimer() { m_window.stopTimer1(); }
    // Timer1 from now on, as at the board's creation.
    void startTimer();
    // Where the board's reads of its data run: on its own thread (the
    // default), or on a thread of their own, so that a data folder that
    // does not answer never holds the window.
    void setDataReads(std::unique_ptr<DataReads> reads) { m_reads = std::move(reads); }
    // Reads started by a tick that have not ended: while they are out the
    // board paints its last rows, and at the end it must not touch the data.
    bool readsOut() const { return m_reads->busy(); }
    bool firstShow() const { return FirstShow; }
    bool showRoutineRunning() const { return m_inShow; }
    bool stayOnTop() const { return m_stayOnTop; }
    int showRuns() const { return m_showRuns; }
    BoardWindow& window() { return m_window; }

    // The grid's column list as designed.
    static std::vector<std::string> designedColumns();

private:
    void makeStayOnTop();
    void place();
    bool inNightlyClose() const;
    void paintDone(std::exception_ptr failure);
    void runReads(DataReads::Work work, DataReads::Done done);
    void tickFailed(std::exception_ptr failure);
    void readsStillOut();
    void nightlyClose(const std::string& why);
    void journalRestructures();

    BoardWindow& m_window;
    ShellServices& m_shell;
    const Clock* m_clock;
    std::unique_ptr<Clock> m_ownClock;
    bool FirstShow = false;
    bool m_inShow = false;
    bool m_stayOnTop = false;
    bool m_placed = false;
    bool m_suppressShowRoutine = false;
    bool m_staleRetick = false; // a tick asked for by a paint that met a changed block
    std::unique_ptr<DataReads> m_reads = std::make_unique<InlineReads>();
    InlineReads m_inlineReads;
    bool m_unansweredReported = false; // the box for reads that have not answered is open
    int m_showRuns = 0;
    std::array<int, 2> m_reopensSeen{}; // the options and the order table's reopens() last looked at
    std::optional<jobdata::ScopedBinding> m_binding;
    std::optional<RowsTranscriptFile> m_transcript = RowsTranscriptFile::fromEnvironment();
};

// The process-wide reference to the program's board, set and emptied by the
// program's owner of its global objects.
extern TActiveJobsForm* ActiveJobsForm;

} // namespace board
