// A tick that fails: the tables or their folder gone while the board runs.
// Every failing tick reports the same message with the cause "tick" (the
// shell keeps one box for it), nothing is resolved while it fails, the grid
// keeps the rows it had, and the first good tick resolves the cause.

#include "LifecycleRig.h"

#include <QImage>
#include <QTest>

using namespace lifecycle;

class TickFailureTest : public QObject {
    Q_OBJECT

private slots:
    void failureReportedUntilItGoes_data();
    void failureReportedUntilItGoes();
    void tableChangedByAnotherProgramShowsAtNextTick();
};

enum class Break { OptionsRemoved, OrderTableRemoved, FolderTakenAway };
Q_DECLARE_METATYPE(Break)

void TickFailureTest::failureReportedUntilItGoes_data()
{
    QTest::addColumn<Break>("what");
    QTest::addColumn<QString>("named"); // what the message must name

    QTest::newRow("options table removed") << Break::OptionsRemoved << QStringLiteral("Options.DB");
    QTest::newRow("order table removed") << Break::OrderTableRemoved << QStringLiteral("OrderHead.DB");
    QTest::newRow("data folder taken away") << Break::FolderTakenAway << QStringLiteral("Options.DB");
}

void TickFailureTest::failureReportedUntilItGoes()
{
    QFETCH(Break, what);
    QFETCH(QString, named);
    JobFolder folder;
    Board b(folder);
    b.show();
    b.tick();
    b.tick();
    const QStringList rows = b.listedJobs();
    QCOMPARE(rows.size(), 31);
    b.form().JobsGrid->repaintNow();
    const QImage picture = b.form().JobsGrid->lastPaint().copy();
    const auto bands = b.bands();
    b.shell.calls.clear();

    switch (what) {
    case Break::OptionsRemoved: folder.removeTable("Options"); break;
    case Break::OrderTableRemoved: folder.removeTable("OrderHead"); break;
    case Break::FolderTakenAway: folder.takeFolderAway(); break;
    }
    for (int i = 0; i < 3; ++i)
        b.tick();

    QCOMPARE(b.shell.count("error:tick"), 3);
    QCOMPARE(b.shell.count("resolved:tick"), 0);
    QCOMPARE(b.shell.errorMessages.size(), 3);
    QCOMPARE(b.shell.errorMessages.count(b.shell.errorMessages.first()), 3);
    QVERIFY2(b.shell.errorMessages.first().contains(named), qPrintable(b.shell.errorMessages.first()));
    QCOMPARE(b.shell.count("close"), 0);

    // The board still shows what it showed.
    QCOMPARE(b.listedJobs(), rows);
    QVERIFY(b.bands() == bands);
    b.form().JobsGrid->repaintNow();
    QCOMPARE(b.form().JobsGrid->lastPaint(), picture);
    QVERIFY(b.form().isVisible());

    switch (what) {
    case Break::OptionsRemoved: folder.restoreOptions(); break;
    case Break::OrderTableRemoved: folder.writeJobs(0); break;
    case Break::FolderTakenAway: folder.bringFolderBack(); break;
    }
    b.shell.calls.clear();
    b.tick();
    QCOMPARE(b.shell.calls, QStringList({"restore", "resolved:tick"}));
    QCOMPARE(b.shell.errorMessages.size(), 3);
    QCOMPARE(b.listedJobs(), rows);
}

void TickFailureTest::tableChangedByAnotherProgramShowsAtNextTick()
{
    JobFolder folder;
    Board b(folder);
    b.show();
    b.tick();
    const QStringList before = b.listedJobs();
    QCOMPARE(before.size(), 31);

    // Another program invoices the first two jobs of the table (TM00001 and
    // TM00002); the board drops them at its next tick.
    folder.writeJobs(2);
    QCOMPARE(b.listedJobs(), before);
    b.tick();
    QStringList after = before;
    after.removeAll(QStringLiteral("TM00001"));
    after.removeAll(QStringLiteral("TM00002"));
    QCOMPARE(after.size(), 29);
    QCOMPARE(b.listedJobs(), after);
    QVERIFY(!b.shell.calls.contains("error:tick"));
}

QTEST_MAIN(TickFailureTest)
#include "TickFailureTest.moc"
