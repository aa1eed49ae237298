#include "ActiveJobsForm.h"

#include "BandColours.h"
#include "Clock.h"
#include "EngineError.h"
#include "GridHost.h"
#include "JobsDM.h"
#include "JobsGridColours.h"
#include "ShellServices.h"

#include <algorithm>

namespace board {

TActiveJobsForm* ActiveJobsForm = nullptr;

std::vector<std::string> TActiveJobsForm::designedColumns()
{
    return jobsGridColumns();
}

static_assert(BoardGeometry{}.client == TActiveJobsForm::kDesignSize &&
              BoardGeometry{}.button1 == TActiveJobsForm::kButton1Bounds &&
              BoardGeometry{}.jobsGrid == TActiveJobsForm::kJobsGridBounds);

TActiveJobsForm::TActiveJobsForm(BoardWindow& window, DBGrid& grid, ShellServices& shell,
                                 jobdata::PendingBindings& bindings, const Clock* clock, const BoardGeometry& geometry)
    : JobsGrid(grid)
    , m_window(window)
    , m_shell(shell)
    , m_clock(clock)
{
    if (!m_clock) {
        m_ownClock = std::make_unique<SystemClock>();
        m_clock = m_ownClock.get();
    }
    for (auto* lamp : {&wwCheckBox1, &wwCheckBox2, &IncyCB})
        lamp->images = &LEDImages;
    wwCheckBox1.dataField = "TcReceived";
    wwCheckBox2.dataField = "Invoiced";
    // As designed, and never shown: the grid rebinds IncyCB to Incy when the order table opens.
    IncyCB.dataField = "Inscription";

    const FontSpec dataFont{"Tahoma", geometry.dataFontHeight, true};
    JobsGrid.setDataFont(dataFont);
    JobsGrid.setTitleFont({"MS Sans Serif", geometry.titleFontHeight, true});
    JobsGrid.setSelected(designedColumns());
    JobsGrid.setLampImages(&LEDImages);
    JobsGrid.setFeed(this);

    // The grid's reads: the same list and font, the lamps, the hooks.
    m_gridReads.setSelected(designedColumns());
    m_gridReads.setDataFont(dataFont);
    m_gridReads.setClock(m_clock);
    m_gridReads.setFindControl([this](const std::string& name) -> LampControl* {
        for (auto* lamp : {&wwCheckBox1, &wwCheckBox2, &IncyCB})
            if (lamp->name() == name)
                return lamp;
        return nullptr;
    });
    const GridHost& host = JobsGrid.host();
    m_gridReads.setShortDate([&host](std::int64_t year, unsigned month, unsigned day) {
        return host.shortDate(year, month, day);
    });

    // Event bindings of the design.
    m_gridReads.setCalcCellColors([this](engine::Field* f, int s, bool h, CellFont& font, Rgb& b) {
        JobsGridCalcCellColors(f, s, h, font, b);
    });
    m_gridReads.setDescribeRow([this](PictureRow& row) { describeRow(row); });
    JobsGrid.setOnDblClick([this] { JobsGridDblClick(); });
    JobsGrid.setOnPaintDone([this] { paintDone(); });

    // The grid's reads and the lamps wait for the data module.
    const auto id = bindings.add("JobsDM", "JobsDS", [this](engine::DataSource* source) {
        m_gridReads.setDataSource(source);
        for (auto* lamp : {&wwCheckBox1, &wwCheckBox2, &IncyCB})
            lamp->dataSource = source;
    });
    m_binding.emplace(bindings, id);

    startTimer();
    FormCreate();
}

void TActiveJobsForm::startTimer()
{
    // Each tick is posted, so it runs after the timer's own dispatch: a box
    // the tick opens then goes on receiving ticks (a timer never fires inside
    // its own dispatch), and a failure's box can close itself once a tick
    // succeeds.
    if (!m_window.startTimer1(kTimer1Interval, [this] { m_window.post([this] { Timer1Timer(); }); }))
        throw engine::EngineError("Not enough timers available");
}

TActiveJobsForm::~TActiveJobsForm()
{
    m_window.stopTimer1();
    JobsGrid.setFeed(nullptr);
    m_binding.reset(); // no module built or let go from here on calls this board
}

void TActiveJobsForm::FormCreate()
{
    FirstShow = true;
}

void TActiveJobsForm::FormResize()
{
    if (const auto bounds = FormResizer1.rescale(m_window.clientSize())) {
        m_window.setControlBounds(BoardWindow::Control::Button1, (*bounds)[0]);
        m_window.setControlBounds(BoardWindow::Control::JobsGrid, (*bounds)[1]);
    }
}

void TActiveJobsForm::JobsGridDblClick()
{
    m_shell.closeMainWindow();
}

void TActiveJobsForm::Button1Click()
{
    const Rect outer = m_window.frameRect();
    m_shell.information("Form Height = " + std::to_string(outer.height) + " Width = " + std::to_string(outer.width));
}

void TActiveJobsForm::JobsGridCalcCellColors(engine::Field*, int, bool, CellFont& font, Rgb&)
{
    colourJobCell(jobdata::JobsDM ? &jobdata::JobsDM->JobsTableField("DueDate") : nullptr, m_clock->now(),
                  BandColours, font);
}

// The row's facts for those who read the picture as data.
void TActiveJobsForm::describeRow(PictureRow& row)
{
    describeJobRow(jobdata::JobsDM ? &jobdata::JobsDM->JobsTableField("DueDate") : nullptr, m_clock->now(),
                   BandColours, row);
}

bool TActiveJobsForm::keyPressed(char key, bool ctrl, bool meta)
{
    // The button's accelerator, S with or without Alt, whatever has the focus.
    if ((key == 'S' || key == 's') && !ctrl && !meta) {
        m_window.pressButton1();
        return true;
    }
    return false;
}

} // namespace board
