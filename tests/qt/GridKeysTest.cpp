// Moving through the jobs with the keys and the mouse wheel, on a board with
// more jobs than rows: the window scrolls only as far as the current job needs.

#include "BoardRig.h"
#include "Field.h"
#include "QtConvert.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <string>

namespace {

// Drives the grid with key presses and wheel turns and checks after them which job is current,
// which job heads the window and, for the keys, which column is current. Qt Test runs init()
// before each test and cleanup() after it, so the tests share no position and each starts on the
// first job. The number of rows shown is measured in init(), and the expected positions are worked
// out from it, because it depends on the grid's layout. Jobs, window places and columns all count
// from 0.
constexpr int kJobs = 80;

struct Where {
    int recNo;
    int windowTop;
    int column;
};

QString describe(const Where& w)
{
    return QStringLiteral("row %1, window top %2, column %3").arg(w.recNo).arg(w.windowTop).arg(w.column);
}

// Sends one wheel event to the widget's centre. Only the angle is filled in, the pixel delta stays
// empty; 120 units make one notch. sendEvent delivers before it returns, so the caller can check
// the position at once.
void turnWheel(QWidget& widget, int angle)
{
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

class GridKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keysMoveRowsAndColumns();
    void movingPastTheWindowScrollsIt();
    void wheelMovesByNotches();

private:
    Where where() const;
    bool at(const Where& expected, const char* step);

    std::unique_ptr<boardtest::BoardRig> m_rig;
    int m_rows = 0;
};

void GridKeysTest::init()
{
    m_rig = std::make_unique<boardtest::BoardRig>(boardtest::jobsInTurn(kJobs));
    QVERIFY(m_rig->show());
    m_rows = m_rig->grid().visibleRows();
    // The key steps need these limits. Two Downs must stay inside the first window, so n is at
    // least 3. Two PageDowns reach row 2n, which must exist: n is at most 39, and 78 is still
    // below the last row, 79.
    QVERIFY2(m_rows >= 3 && m_rows < kJobs / 2, qPrintable(QStringLiteral("%1 rows shown").arg(m_rows)));
    QCOMPARE(m_rig->jobs().recordCount(), kJobs);
}

void GridKeysTest::cleanup()
{
    // Assigning a new rig in init() would build it before the old one is destroyed; releasing it
    // here keeps two rigs from existing together.
    m_rig.reset();
}

Where GridKeysTest::where() const
{
    return {m_rig->jobs().recNo(), m_rig->jobs().windowTop(), m_rig->grid().currentColumn()};
}

// qFail records the failure but does not leave the test, so callers must stop when this returns
// false. The line reported is the one in here, which is why the message names the step.
bool GridKeysTest::at(const Where& expected, const char* step)
{
    const Where now = where();
    if (now.recNo == expected.recNo && now.windowTop == expected.windowTop && now.column == expected.column)
        return true;
    QTest::qFail(qPrintable(QStringLiteral("after %1: at %2, expected %3")
                                .arg(QString::fromUtf8(step), describe(now), describe(expected))),
                 __FILE__, __LINE__);
    return false;
}

void GridKeysTest::keysMoveRowsAndColumns()
{
    const int n = m_rows;
    const int lastTop = kJobs - n;
    struct Step {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Where expected;
    };
    // Each step starts where the one before it ended, so the order matters. With n = 29, the first
    // PageDown goes from row 0 to 29 and scrolls just enough to show it at the bottom, top 1. The
    // second reaches row 58 with top 30. PageUp returns to row 29, now above the window, so the
    // top becomes 29. Ctrl+PageDown then goes to 29 + 28 = 57 without scrolling. The last possible
    // top is 80 - 29 = 51.
    const Step steps[] = {
        {"Up on the first job", Qt::Key_Up, Qt::NoModifier, {0, 0, 0}},
        {"Down", Qt::Key_Down, Qt::NoModifier, {1, 0, 0}},
        {"Down", Qt::Key_Down, Qt::NoModifier, {2, 0, 0}},
        {"Up", Qt::Key_Up, Qt::NoModifier, {1, 0, 0}},
        {"Ctrl+Down: bottom row shown", Qt::Key_Down, Qt::ControlModifier, {n - 1, 0, 0}},
        {"Ctrl+Up: top row shown", Qt::Key_Up, Qt::ControlModifier, {0, 0, 0}},
        {"PageDown: one page on", Qt::Key_PageDown, Qt::NoModifier, {n, 1, 0}},
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier, {2 * n, n + 1, 0}},
        {"PageUp: one page back", Qt::Key_PageUp, Qt::NoModifier, {n, n, 0}},
        {"Ctrl+Up: top row shown", Qt::Key_Up, Qt::ControlModifier, {n, n, 0}},
        {"Ctrl+PageDown: bottom row shown", Qt::Key_PageDown, Qt::ControlModifier, {2 * n - 1, n, 0}},
        {"Ctrl+PageUp: top row shown", Qt::Key_PageUp, Qt::ControlModifier, {n, n, 0}},
        {"Ctrl+End: last job", Qt::Key_End, Qt::ControlModifier, {kJobs - 1, lastTop, 0}},
        {"Down on the last job", Qt::Key_Down, Qt::NoModifier, {kJobs - 1, lastTop, 0}},
        {"PageDown on the last job", Qt::Key_PageDown, Qt::NoModifier, {kJobs - 1, lastTop, 0}},
        {"Ctrl+Up after the end", Qt::Key_Up, Qt::ControlModifier, {lastTop, lastTop, 0}},
        {"Ctrl+Down after the end", Qt::Key_Down, Qt::ControlModifier, {kJobs - 1, lastTop, 0}},
        {"Ctrl+Home: first job", Qt::Key_Home, Qt::ControlModifier, {0, 0, 0}},
        {"PageUp on the first job", Qt::Key_PageUp, Qt::NoModifier, {0, 0, 0}},
        // Columns move alone; the job stays.
        {"Left on the first column", Qt::Key_Left, Qt::NoModifier, {0, 0, 0}},
        {"Right", Qt::Key_Right, Qt::NoModifier, {0, 0, 1}},
        {"Right", Qt::Key_Right, Qt::NoModifier, {0, 0, 2}},
        {"Left", Qt::Key_Left, Qt::NoModifier, {0, 0, 1}},
        {"End: last column", Qt::Key_End, Qt::NoModifier, {0, 0, 7}},
        {"Right on the last column", Qt::Key_Right, Qt::NoModifier, {0, 0, 7}},
        {"Down keeps the column", Qt::Key_Down, Qt::NoModifier, {1, 0, 7}},
        {"Home: first column", Qt::Key_Home, Qt::NoModifier, {1, 0, 0}},
        {"Ctrl+Right: last column", Qt::Key_Right, Qt::ControlModifier, {1, 0, 7}},
        {"Ctrl+Left: first column", Qt::Key_Left, Qt::ControlModifier, {1, 0, 0}},
    };
    widgets::GridWidget& grid = m_rig->grid();
    QVERIFY(at({0, 0, 0}, "showing the board"));
    for (const Step& s : steps) {
        QTest::keyClick(&grid, s.key, s.modifiers);
        if (!at(s.expected, s.name))
            return;
    }
    // keyClick sends keys straight to the grid, focused or not, so the steps above do not prove
    // that it kept the focus.
    QVERIFY(grid.hasFocus());
}

void GridKeysTest::movingPastTheWindowScrollsIt()
{
    widgets::GridWidget& grid = m_rig->grid();
    engine::Table& jobs = m_rig->jobs();
    const int n = m_rows;
    // Job n (the 30th with 29 rows) is not shown at first.
    QCOMPARE(jobs.windowTop(), 0);
    QCOMPARE(jobs.windowCount(), n);
    for (int k = 1; k <= n; ++k)
        QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(jobs.recNo(), n);
    QCOMPARE(jobs.windowTop(), 1);
    QCOMPARE(jobs.placeInWindow(), n - 1);
    QCOMPARE(m_rig->currentOrderNo(), boardtest::orderNoOf(static_cast<std::size_t>(n)));

    // The window's rows are jobs 1 to n now, and the picture marks the bottom row.
    const engine::Field* orderNo = jobs.findField("OrderNo");
    QVERIFY(orderNo);
    // readRowAt takes a row of the table, not a place in the window. The same Field then gives
    // that row's value, so each text is kept in a string before the next row is read.
    jobs.readRowAt(jobs.windowTop());
    const std::string top = orderNo->asString();
    jobs.readRowAt(jobs.windowTop() + n - 1);
    const std::string bottom = orderNo->asString();
    jobs.readRowAt(-1);
    QCOMPARE(top, boardtest::orderNoOf(1));
    QCOMPARE(bottom, boardtest::orderNoOf(static_cast<std::size_t>(n)));
    QCOMPARE(m_rig->currentOrderNo(), boardtest::orderNoOf(static_cast<std::size_t>(n)));

    grid.repaintNow();
    const QColor highlight = widgets::systemQColour(widgets::HighlightRole);
    // cellRect takes the column and the place in the window, so job n, at the bottom, is n - 1
    // here. The pixel is taken near the cell's right edge.
    const QRect cell = grid.cellRect(0, n - 1);
    QCOMPARE(grid.lastPaint().pixelColor(cell.right() - 3, cell.center().y()), highlight);
    const QRect above = grid.cellRect(0, n - 2);
    QVERIFY(grid.lastPaint().pixelColor(above.right() - 3, above.center().y()) != highlight);
}

void GridKeysTest::wheelMovesByNotches()
{
    widgets::GridWidget& grid = m_rig->grid();
    engine::Table& jobs = m_rig->jobs();
    const int lastTop = kJobs - m_rows;
    struct Turn {
        int angle;
        int recNo;
    };
    // Towards the user (negative) goes on through the jobs, a row a notch.
    const Turn turns[] = {{120, 0}, {-120, 1}, {-360, 4}, {120, 3}, {240, 1}, {360, 0}};
    for (const Turn& t : turns) {
        turnWheel(grid, t.angle);
        QVERIFY2(jobs.recNo() == t.recNo,
                 qPrintable(QStringLiteral("turning %1: row %2, expected %3").arg(t.angle).arg(jobs.recNo()).arg(t.recNo)));
        QCOMPARE(jobs.windowTop(), 0);
    }
    // Past the window it scrolls; at the end it stops.
    for (int k = 0; k < m_rows; ++k)
        turnWheel(grid, -120);
    QCOMPARE(jobs.recNo(), m_rows);
    QCOMPARE(jobs.windowTop(), 1);
    // One event worth 80 notches, more than the rows left, must stop on row 79 and not run past
    // it.
    turnWheel(grid, -120 * kJobs);
    QCOMPARE(jobs.recNo(), kJobs - 1);
    QCOMPARE(jobs.windowTop(), lastTop);
    turnWheel(grid, -120);
    QCOMPARE(jobs.recNo(), kJobs - 1);
    QCOMPARE(jobs.windowTop(), lastTop);
}

QTEST_MAIN(GridKeysTest)
#include "GridKeysTest.moc"
