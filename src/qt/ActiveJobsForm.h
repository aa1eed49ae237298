#pragma once

#include "DataModule.h"
#include "FormResizer.h"
#include "GridWidget.h"
#include "LampControl.h"
#include "LampImages.h"

#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace board {

class Clock;
class ShellServices;

// The board: a borderless window filled by the job grid, with a hidden
// "&Screen Size" button under the grid and three hidden lamp controls.
class TActiveJobsForm : public QWidget {
public:
    // Builds the board from its design: the controls in creation order, the
    // timer started, the grid and lamps waiting in `bindings` for
    // "JobsDM.JobsDS"; then FormCreate runs and the window is made, hidden.
    TActiveJobsForm(ShellServices& shell, jobdata::PendingBindings& bindings, const Clock* clock = nullptr);
    ~TActiveJobsForm() override;

    // The design's components, in creation order.
    QPushButton* Button1 = nullptr;
    widgets::GridWidget* JobsGrid = nullptr;
    board::LampControl wwCheckBox1{"wwCheckBox1"};
    board::LampControl wwCheckBox2{"wwCheckBox2"};
    board::LampControl IncyCB{"IncyCB"};
    board::LampImages LEDImages;
    board::FormResizer FormResizer1;
    QTimer Timer1;

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormResize();
    void Timer1Timer();
    void JobsGridDblClick();
    void Button1Click();
    void JobsGridCalcCellColors(engine::Field* field, int state, bool highlight, DBGrid::CellFont& font, Rgb& brush);

    // For the shell.
    void showFirstTime(bool maximized);
    void stopTimer() { Timer1.stop(); }
    bool firstShow() const { return FirstShow; }
    bool showRoutineRunning() const { return m_inShow; }
    bool stayOnTop() const { return m_stayOnTop; }
    int showRuns() const { return m_showRuns; }

    // The grid's column list as designed.
    static QStringList designedColumns();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void makeStayOnTop();
    void place();
    bool inNightlyClose() const;
    void paintDone(std::exception_ptr failure);

    ShellServices& m_shell;
    const Clock* m_clock;
    std::unique_ptr<Clock> m_ownClock;
    bool FirstShow = false;
    bool m_inShow = false;
    bool m_stayOnTop = false;
    bool m_placed = false;
    bool m_suppressShowRoutine = false;
    bool m_staleRetick = false; // a tick asked for by a paint that met a changed block
    int m_showRuns = 0;
    std::optional<jobdata::ScopedBinding> m_binding;
};

// The process-wide reference to the program's board, set and emptied by the
// program's owner of its global objects.
extern TActiveJobsForm* ActiveJobsForm;

} // namespace board
