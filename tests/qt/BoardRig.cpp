#include "BoardRig.h"

#include "DemoDatabase.h"
#include "Field.h"
#include "Waits.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace boardtest {

void setField(Row& row, const std::string& field, paradox::Value value)
{
    static const paradox::writer::TableSpec layout = demo::orderTableSpec();
    const auto it = std::find_if(layout.columns.begin(), layout.columns.end(),
                                 [&](const paradox::writer::ColumnSpec& c) { return c.name == field; });
    if (it == layout.columns.end())
        throw std::invalid_argument("no job field " + field);
    row.at(static_cast<std::size_t>(it - layout.columns.begin())) = std::move(value);
}

std::string orderNoOf(std::size_t i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "TM%05zu", i + 1);
    return buf;
}

std::vector<Row> jobsInTurn(std::size_t n, const std::vector<JobLamps>& lamps)
{
    std::vector<Row> rows = demo::generatedJobs(n, testsupport::kTestDay, 20240115u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        setField(r, "OrderNo", orderNoOf(i));
        setField(r, "Active", true);
        setField(r, "Invoiced", false);
        setField(r, "Task", std::string("Vase"));
        setField(r, "DueDate", paradox::Date{testsupport::kTestDay + 1 + static_cast<std::int32_t>(i)});
        if (i < lamps.size()) {
            setField(r, "TcReceived", lamps[i].tc ? paradox::Value(*lamps[i].tc) : paradox::Value(paradox::Blank{}));
            setField(r, "Incy", lamps[i].incy ? paradox::Value(*lamps[i].incy) : paradox::Value(paradox::Blank{}));
        }
    }
    return rows;
}

BoardRig::BoardRig()
{
    build(demo::demoJobs(testsupport::kTestDay));
}

BoardRig::BoardRig(const std::vector<Row>& jobs)
{
    build(jobs);
}

BoardRig::BoardRig(const std::vector<Row>& jobs, const std::function<void(JobFiles&)>& alter)
{
    build(jobs, alter);
}

JobFiles::JobFiles(const std::vector<Row>& jobs)
{
    writeJobs(jobs);
    writeDemoOptions();
}

ModuleRig::ModuleRig(const std::vector<Row>& jobs)
    : m_files(jobs)
    , m_module(std::make_unique<jobdata::TJobsDM>(m_files.settings()))
{
}

ModuleRig::~ModuleRig() = default;

void BoardRig::build(const std::vector<Row>& jobs, const std::function<void(JobFiles&)>& alter)
{
    m_files = std::make_unique<JobFiles>(jobs);
    if (alter)
        alter(*m_files);
    // As the shell builds them: the board waits for the module, which binds it.
    m_objects.createBoard(shell, &clock).stopTimer();
    m_objects.createDataModule(m_files->settings());
}

BoardRig::~BoardRig() = default;

bool BoardRig::show()
{
    board::TActiveJobsForm& board = form();
    board.showFirstTime(false);
    if (!QTest::qWaitForWindowExposed(&board, testsupport::kEventWaitMs))
        return false;
    board.activateWindow();
    if (!QTest::qWaitForWindowActive(&board, testsupport::kEventWaitMs))
        return false;
    board.JobsGrid->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([&board] { return board.JobsGrid->gridFocused(); }, testsupport::kEventWaitMs);
}

std::string BoardRig::currentOrderNo()
{
    const engine::Field* f = jobs().findField("OrderNo");
    return f ? f->asString() : std::string();
}

} // namespace boardtest
