// What the user and the window system do to the board: the size box from S
// or Alt+S, a double-click closing it, minimising and the tick's restore, and
// ticks arriving while a box is open (the box's own loop runs them).

#include "LifecycleRig.h"
#include "Waits.h"

#include <QPushButton>
#include <QTest>

using namespace lifecycle;

namespace {

const QString kSizeText = QStringLiteral("Form Height = 1012 Width = 1384");

} // namespace

class InputTest : public QObject {
    Q_OBJECT

private slots:
    void sizeBoxFromKey_data();
    void sizeBoxFromKey();
    void doubleClickCloses_data();
    void doubleClickCloses();
    void minimisedBoardIsRestoredByTick_data();
    void minimisedBoardIsRestoredByTick();
    void tickWhileWarningOpen();
    void tickWhileSizeBoxOpen_data();
    void tickWhileSizeBoxOpen();
};

void InputTest::sizeBoxFromKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("box");

    QTest::newRow("S") << int(Qt::Key_S) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Alt+S") << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("D") << int(Qt::Key_D) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << false;
}

void InputTest::sizeBoxFromKey()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, box);
    JobFolder folder;
    Board b(folder);
    b.show();
    b.tick();

    // The key goes where the keyboard would send it: the grid has the focus.
    QCOMPARE(b.window().focusWidget(), static_cast<QWidget*>(b.window().JobsGrid));
    QTest::keyClick(b.window().JobsGrid, static_cast<Qt::Key>(key), modifiers);
    if (box) {
        QTRY_COMPARE_WITH_TIMEOUT(b.shell.informations, QStringList{kSizeText}, testsupport::kEventWaitMs);
    } else {
        QTest::qWait(400); // longer than the button's animated click
        QVERIFY(b.shell.informations.isEmpty());
    }
    QCOMPARE(b.shell.count("close"), 0);
}

void InputTest::doubleClickCloses_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("closes");
    QTest::newRow("left") << Qt::LeftButton << 1;
    QTest::newRow("right") << Qt::RightButton << 0;
}

void InputTest::doubleClickCloses()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, closes);
    JobFolder folder;
    Board b(folder);
    b.show();
    b.tick();

    const QPoint onARow = b.window().JobsGrid->cellRect(1, 3).center();
    QTest::mouseDClick(b.window().JobsGrid, button, {}, onARow);
    QCOMPARE(b.shell.count("close"), closes);
    QVERIFY(b.shell.informations.isEmpty());
}

void InputTest::minimisedBoardIsRestoredByTick_data()
{
    QTest::addColumn<bool>("beforeFirstTick");
    QTest::addColumn<int>("showRunsAfter");
    // Minimised before the first tick, that tick's stay-on-top re-show is
    // the show routine's second run; restoring adds none.
    QTest::newRow("after the first tick") << false << 2;
    QTest::newRow("before the first tick") << true << 2;
}

void InputTest::minimisedBoardIsRestoredByTick()
{
    QFETCH(bool, beforeFirstTick);
    QFETCH(int, showRunsAfter);
    JobFolder folder;
    Board b(folder);
    b.show();
    if (!beforeFirstTick)
        b.tick();

    b.window().showMinimized();
    QVERIFY(b.window().isMinimized());
    QVERIFY(b.shell.applicationMinimized());
    const int restoresBefore = b.shell.count("restore");

    b.tick();
    QCOMPARE(b.shell.count("restore"), restoresBefore + 1);
    QVERIFY(!b.window().isMinimized());
    QVERIFY(b.window().isVisible());
    QCOMPARE(b.form().showRuns(), showRunsAfter);
    QVERIFY(b.shell.informations.isEmpty());

    // Not minimised: the next tick changes nothing.
    b.tick();
    QVERIFY(!b.window().isMinimized());
    QCOMPARE(b.form().showRuns(), showRunsAfter);
}

void InputTest::tickWhileWarningOpen()
{
    // The first tick arrives while the show routine waits on the colour
    // warning: the board becomes one that stays on top once the routine is
    // over, without the routine running again.
    JobFolder folder({1, 2});
    Board b(folder);
    int showRunsInside = -1;
    b.shell.whileBoxOpen = [&](const QString&) {
        QVERIFY(b.form().showRoutineRunning());
        b.tick();
        showRunsInside = b.form().showRuns();
    };

    b.show();
    QCOMPARE(showRunsInside, 1);
    QCOMPARE(b.shell.informations.size(), 1);
    QCOMPARE(b.shell.boxesReturned, 1);
    QVERIFY(b.shell.calls.contains("resolved:tick"));
    QVERIFY(!b.form().showRoutineRunning());
    QVERIFY(!b.form().firstShow());
    QCOMPARE(QString::fromStdString(b.module().JobsTable.filter()), QStringLiteral("(Active) AND NOT(Invoiced)"));
    QVERIFY(b.module().JobsTable.filtered());

    QTRY_VERIFY_WITH_TIMEOUT(b.window().windowFlags().testFlag(Qt::WindowStaysOnTopHint) && b.window().isVisible(),
                             testsupport::kEventWaitMs);
    QTest::qWait(50);
    QCOMPARE(b.form().showRuns(), 1);
    b.shell.whileBoxOpen = nullptr;
    b.tick();
    b.tick();
    QCOMPARE(b.form().showRuns(), 1);
    QVERIFY(b.window().isVisible());
    QCOMPARE(b.shell.informations.size(), 1);
}

void InputTest::tickWhileSizeBoxOpen_data()
{
    QTest::addColumn<int>("ticksBefore");
    QTest::addColumn<bool>("atNight");
    QTest::addColumn<int>("showRuns");
    QTest::addColumn<int>("closes");

    // The first tick inside the box: the stay-on-top re-show runs the show
    // routine again (it is not waiting on a warning).
    QTest::newRow("first tick") << 0 << false << 2 << 0;
    QTest::newRow("later tick") << 2 << false << 2 << 0;
    // A tick inside the box closes the board: the close is asked for and
    // the box's handler still finishes.
    QTest::newRow("closing tick") << 1 << true << 2 << 1;
}

void InputTest::tickWhileSizeBoxOpen()
{
    QFETCH(int, ticksBefore);
    QFETCH(bool, atNight);
    QFETCH(int, showRuns);
    QFETCH(int, closes);
    JobFolder folder;
    Board b(folder);
    b.show();
    for (int i = 0; i < ticksBefore; ++i)
        b.tick();
    const int resolvedBefore = b.shell.count("resolved:tick");
    b.shell.whileBoxOpen = [&](const QString&) {
        if (atNight)
            b.clock.value = at(0, 30);
        b.tick();
    };

    b.window().Button1->click();
    QCOMPARE(b.shell.informations, QStringList{kSizeText});
    QCOMPARE(b.shell.boxesReturned, 1);
    QCOMPARE(b.shell.count("resolved:tick"), resolvedBefore + 1);
    QCOMPARE(b.shell.count("close"), closes);
    QCOMPARE(b.form().showRuns(), showRuns);
    QVERIFY(b.form().stayOnTop());
    QVERIFY(!b.shell.calls.contains("error:tick"));
}

QTEST_MAIN(InputTest)
#include "InputTest.moc"
