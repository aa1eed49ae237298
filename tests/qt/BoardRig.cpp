/*
 * Sets up a board over freshly written job files and brings it to where a test can send it keys.
 * Every constructor goes through build, which makes the files, the board and the data module in
 * that order before telling the board its data is ready. After that, show waits for the window and
 * its grid, step by step.
 */
#include "BoardRig.h"

#include "DemoDatabase.h"
#include "Field.h"
#include "Waits.h"

#include <QApplication>
#include <QTest>

namespace boardtest {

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

void BoardRig::build(const std::vector<Row>& jobs, const std::function<void(JobFiles&)>& alter)
{
    m_files = std::make_unique<JobFiles>(jobs);
    // The default is an empty function, and calling that would throw.
    if (alter)
        alter(*m_files);
    // As the shell builds them: the board waits for the module, which binds it.
    m_objects.createBoard(shell, &clock).stopTimer();
    m_objects.createDataModule(m_files->settings());
    m_objects.board()->dataReady();
}

BoardRig::~BoardRig() = default;

bool BoardRig::show()
{
    form().showFirstTime(false);
    widgets::FormWindow& board = window();
    if (!QTest::qWaitForWindowExposed(&board, testsupport::kEventWaitMs))
        return false;
    // Activation comes before the focus, since a widget holds keyboard focus only in an active
    // window.
    board.activateWindow();
    if (!QTest::qWaitForWindowActive(&board, testsupport::kEventWaitMs))
        return false;
    board.JobsGrid->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([&board] { return board.JobsGrid->gridFocused(); }, testsupport::kEventWaitMs);
}

std::string BoardRig::currentOrderNo()
{
    const engine::Field* f = jobs().findField("OrderNo");
    // A table without the field gives an empty string.
    return f ? f->asString() : std::string();
}

} // namespace boardtest
