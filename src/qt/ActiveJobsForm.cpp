#include "ActiveJobsForm.h"

#include "BandColours.h"
#include "BoardFonts.h"
#include "BoardReads.h"
#include "Clock.h"
#include "DataModule.h"
#include "EngineError.h"
#include "JobsDM.h"
#include "QtConvert.h"
#include "ShellServices.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

namespace board {

TActiveJobsForm* ActiveJobsForm = nullptr;

namespace {

constexpr int kDesignWidth = 1384;
constexpr int kDesignHeight = 1012;

} // namespace

QStringList TActiveJobsForm::designedColumns()
{
    return {
        QStringLiteral("Task\t12\tTask\tF"),
        QStringLiteral("Name\t24\tName\tF"),
        QStringLiteral("DueDate\t10\tDue Date\tF"),
        QStringLiteral("LocationABV\t8\tLocation\tF"),
        QStringLiteral("GraveNo\t5\tG. No\tF"),
        QStringLiteral("Section\t23\tSection\tF"),
        QStringLiteral("TcReceived\t4\tTc\tF"),
        QStringLiteral("Incy\t4\tIncy\tF"),
    };
}

TActiveJobsForm::TActiveJobsForm(ShellServices& shell, jobdata::PendingBindings& bindings, const Clock* clock)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_shell(shell)
    , m_clock(clock)
{
    if (!m_clock) {
        m_ownClock = std::make_unique<SystemClock>();
        m_clock = m_ownClock.get();
    }
    setObjectName(QStringLiteral("ActiveJobsForm"));
    setWindowTitle(QStringLiteral("Active Jobs"));
    resize(kDesignWidth, kDesignHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, widgets::systemQColour(widgets::BtnFaceRole));
    setPalette(pal);
    setFont(boardFont(QStringLiteral("MS Sans Serif"), 11, false));

    // Children in creation order, which is also their stacking order.
    Button1 = new QPushButton(QStringLiteral("&Screen Size"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(1184, 760, 75, 25);
    JobsGrid = new widgets::GridWidget(this);
    JobsGrid->setObjectName(QStringLiteral("JobsGrid"));
    JobsGrid->setGeometry(0, 0, 1400, 995);
    for (auto* lamp : {&wwCheckBox1, &wwCheckBox2, &IncyCB})
        lamp->images = &LEDImages;
    wwCheckBox1.dataField = "TcReceived";
    wwCheckBox2.dataField = "Invoiced";
    // As designed, and never shown: the grid rebinds IncyCB to Incy when the order table opens.
    IncyCB.dataField = "Inscription";
    setTabOrder(JobsGrid, Button1);

    JobsGrid->grid().setDataFont({"Tahoma", 24, true});
    JobsGrid->grid().setTitleFont({"MS Sans Serif", 24, true});
    JobsGrid->setSelected(designedColumns());
    JobsGrid->grid().setFindControl([this](const std::string& name) -> board::LampControl* {
        for (auto* lamp : {&wwCheckBox1, &wwCheckBox2, &IncyCB})
            if (lamp->name() == name)
                return lamp;
        return nullptr;
    });

    // Event bindings of the design.
    JobsGrid->grid().setCalcCellColors([this](engine::Field* f, int s, bool h, DBGrid::CellFont& font, Rgb& b) {
        JobsGridCalcCellColors(f, s, h, font, b);
    });
    JobsGrid->grid().setOnDblClick([this] { JobsGridDblClick(); });
    JobsGrid->grid().setOnPaintDone([this](std::exception_ptr failure) { paintDone(std::move(failure)); });
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Queued, so that the tick runs after the timer's own dispatch: a box the
    // tick opens then goes on receiving ticks (a timer never fires inside its
    // own dispatch), and a failure's box can close itself once a tick succeeds.
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); }, Qt::QueuedConnection);

    // The grid and the lamps wait for the data module.
    const auto id = bindings.add("JobsDM", "JobsDS", [this](engine::DataSource* source) {
        JobsGrid->setDataSource(source);
        for (auto* lamp : {&wwCheckBox1, &wwCheckBox2, &IncyCB})
            lamp->dataSource = source;
    });
    m_binding.emplace(bindings, id);

    Timer1.setInterval(5000);
    Timer1.start();
    if (!Timer1.isActive())
        throw engine::EngineError("Not enough timers available");

    FormCreate();
    winId(); // the window exists from here on, still hidden
}

TActiveJobsForm::~TActiveJobsForm()
{
    Timer1.stop();
    m_binding.reset(); // no module built or let go from here on calls this board
}

void TActiveJobsForm::FormCreate()
{
    FirstShow = true;
}

void TActiveJobsForm::FormShow()
{
    ++m_showRuns;
    // The band steps. No refresh of their own: the show comes right after
    // the start-up opened the table, or inside a tick that has just read it.
    const int found = resetAndLoadBands(jobdata::JobsDM->OptionsTable);
    if (found < 5 && FirstShow)
        m_shell.information(QString::fromStdString(*colourWarningText(found)));
    FormResizer1.record({width(), height()}, {widgets::toRect(Button1->geometry()), widgets::toRect(JobsGrid->geometry())});
    listActiveJobs(jobdata::JobsDM->JobsTable);
    FirstShow = false;
}

void TActiveJobsForm::FormResize()
{
    if (const auto bounds = FormResizer1.rescale({width(), height()})) {
        Button1->setGeometry(widgets::toQRect((*bounds)[0]));
        JobsGrid->setGeometry(widgets::toQRect((*bounds)[1]));
    }
}

void TActiveJobsForm::Timer1Timer()
{
    if (!jobdata::JobsDM)
        return; // no data module: start-up has not finished
    try {
        tickReads(jobdata::JobsDM->OptionsTable, jobdata::JobsDM->JobsTable, [this] {
            makeStayOnTop();
            m_shell.restoreApplication();
        });
        JobsGrid->repaintNow();
        m_shell.resolved(QStringLiteral("tick"));
    } catch (const std::exception& e) {
        // In the nightly hour the board closes whatever the data does: a
        // share that cannot be reached then must not keep it up into the
        // next day, when the morning start would find it still running. No
        // box is opened then; it would hold the close until someone answers.
        if (!inNightlyClose()) {
            m_shell.reportError(failureReport(e, QStringLiteral("tick")));
            return;
        }
    }
    if (inNightlyClose())
        JobsGridDblClick();
}

bool TActiveJobsForm::inNightlyClose() const
{
    // From 00:01:01.002 to 00:59:59.999.
    using engine::DateTime;
    const DateTime now = m_clock->now();
    const DateTime from = now.startOfDay().plusMilliseconds(61.0 * 1000.0 + 1.0);
    const DateTime until = now.startOfDay().plusMilliseconds(3600.0 * 1000.0);
    return DateTime::compareToTheMillisecond(now, from) > 0 && DateTime::compareToTheMillisecond(now, until) < 0;
}

void TActiveJobsForm::paintDone(std::exception_ptr failure)
{
    // A failure in a repaint is reported once the paint is over (a box
    // cannot open inside a paint), and only while it fails.
    if (!failure) {
        m_staleRetick = false;
        m_shell.resolved(QStringLiteral("paint"));
        return;
    }
    FailureReport report;
    try {
        std::rethrow_exception(failure);
    } catch (const engine::EngineError& e) {
        // A row read after the last tick lies in a block the order program has
        // rewritten since: nothing of it was shown. A tick now takes the new
        // state and paints again; only if that paint meets the same is it
        // reported, as any failure.
        if (e.changedSinceRead() && !m_staleRetick) {
            m_staleRetick = true;
            QTimer::singleShot(0, this, [this] { Timer1Timer(); });
            return;
        }
        report = failureReport(e, QStringLiteral("paint"));
    } catch (const std::exception& e) {
        report = failureReport(e, QStringLiteral("paint"));
    } catch (...) {
        report = {QStringLiteral("Unknown failure while the grid painted"), {}, {}, QStringLiteral("paint")};
        report.identity = QStringLiteral("text:") + report.message;
    }
    QTimer::singleShot(0, this, [this, report] { m_shell.reportError(report); });
}

void TActiveJobsForm::JobsGridDblClick()
{
    m_shell.closeMainWindow();
}

void TActiveJobsForm::Button1Click()
{
    const QRect outer = frameGeometry();
    m_shell.information(QStringLiteral("Form Height = %1 Width = %2").arg(outer.height()).arg(outer.width()));
}

void TActiveJobsForm::JobsGridCalcCellColors(engine::Field*, int, bool, DBGrid::CellFont& font, Rgb&)
{
    const engine::DateTime due = jobdata::JobsDM ? jobdata::JobsDM->JobsTableField("DueDate").asDateTime() : engine::DateTime();
    const RuleOutcome rule = colourRule(due, m_clock->now(), BandColours);
    if (rule.strikeOut)
        font.font.strikeOut = true;
    if (rule.band > 0)
        font.color = colourOf(rule.colour);
}

void TActiveJobsForm::makeStayOnTop()
{
    if (m_stayOnTop)
        return;
    m_stayOnTop = true;
    const bool wasVisible = isVisible();
    if (m_inShow) {
        // Still waiting on the colour warning: the flag is applied when the
        // show routine is over, without running it again.
        m_suppressShowRoutine = true;
        return;
    }
    setWindowFlag(Qt::WindowStaysOnTopHint, true); // hides the window
    if (wasVisible)
        show(); // shown anew as a stay-on-top window: the show routine runs again
}

void TActiveJobsForm::place()
{
    if (m_placed)
        return;
    m_placed = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, width(), height());
    move(std::max(0, (desktop.width() - width()) / 2), std::max(0, (desktop.height() - height()) / 2));
}

void TActiveJobsForm::showFirstTime(bool maximized)
{
    place();
    if (maximized)
        showMaximized();
    else
        show();
    JobsGrid->setFocus(Qt::OtherFocusReason);
}

void TActiveJobsForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    JobsGrid->layoutGrid();
    if (m_inShow)
        return; // the show routine never runs inside itself
    if (m_suppressShowRoutine && m_stayOnTop && windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        m_suppressShowRoutine = false;
        return;
    }
    m_inShow = true;
    try {
        FormShow();
    } catch (const std::exception& e) {
        m_inShow = false;
        m_shell.reportError(failureReport(e, QStringLiteral("show")));
    }
    m_inShow = false;
    if (m_suppressShowRoutine) {
        // A tick made the board stay on top while the warning was open.
        QTimer::singleShot(0, this, [this] {
            setWindowFlag(Qt::WindowStaysOnTopHint, true);
            show();
        });
    }
}

void TActiveJobsForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TActiveJobsForm::keyPressEvent(QKeyEvent* event)
{
    // The button's accelerator, S with or without Alt, whatever has the focus.
    if (event->key() == Qt::Key_S && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        Button1->animateClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace board
