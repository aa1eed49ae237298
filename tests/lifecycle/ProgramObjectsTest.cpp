// The program's global objects built and let go through their one owner: the
// process-wide references follow them, the data module goes before the board,
// and the band texts are released last.

#include "LifecycleRig.h"

#include "ActiveJobsForm.h"
#include "BandColours.h"
#include "JobsDM.h"
#include "QtProgramObjects.h"

#include <QTest>

#include <stdexcept>

using namespace lifecycle;

class ProgramObjectsTest : public QObject {
    Q_OBJECT

private slots:
    void createdAndLetGoInTheSystemsOrder();
    void aModuleThatFailsLeavesJobsDMEmptyAndTheBoardWaiting();
};

// Collects events from a binding and from the window's destruction in one list, so that the order
// of the teardown can be compared as a whole at the end.
void ProgramObjectsTest::createdAndLetGoInTheSystemsOrder()
{
    JobFolder folder;
    RecordingShell shell;
    SettableClock clock;
    // Declared outside the block because the handlers below hold it by reference and run while
    // objects is being torn down.
    QStringList events;
    {
        widgets::ProgramObjects objects;
        board::TActiveJobsForm& form = objects.createBoard(shell, &clock);
        form.stopTimer();
        QCOMPARE(board::ActiveJobsForm, &form);
        QCOMPARE(jobdata::JobsDM, nullptr);
        QCOMPARE(objects.bindings().waiting(), std::size_t(1)); // the grid and lamps wait for the module

        // The callback is called twice: with the source when the module is bound, and with null
        // when the module goes. The first call also records whether JobsDM was already set by
        // then.
        objects.bindings().add("JobsDM", "JobsDS", [&events](engine::DataSource* source) {
            if (source)
                events.push_back(jobdata::JobsDM ? QStringLiteral("bound, JobsDM set") : QStringLiteral("bound"));
            else
                events.push_back(QStringLiteral("module going"));
        });
        // Reads the globals at the moment the window dies. An empty JobsDM shows that the module
        // went first, and a band 1 text that is still there shows that the texts are released
        // after the board.
        QObject::connect(objects.window(), &QObject::destroyed, [&events] {
            events.push_back(QStringLiteral("board gone, JobsDM %1, band 1 \"%2\"")
                                 .arg(jobdata::JobsDM ? QStringLiteral("set") : QStringLiteral("empty"))
                                 .arg(QString::fromStdString(board::BandColours[1])));
        });

        jobdata::TJobsDM& module = objects.createDataModule(folder.settings());
        QCOMPARE(jobdata::JobsDM, &module);
        QCOMPARE(form.wwCheckBox1.dataSource, &module.JobsDS);
        form.showFirstTime(false); // loads the band texts
        QCOMPARE(board::BandColours[1], bandText(1));

        objects.destroy();
        QCOMPARE(board::ActiveJobsForm, nullptr);
        QCOMPARE(jobdata::JobsDM, nullptr);
        QCOMPARE(board::BandColours[1], std::string());
        QCOMPARE(objects.bindings().waiting(), std::size_t(1)); // only the test's own: the board took its binding
    }
    const QString band1 = QString::fromStdString(bandText(1));
    QCOMPARE(events, QStringList({"bound, JobsDM set", "module going",
                                  QStringLiteral("board gone, JobsDM empty, band 1 \"%1\"").arg(band1)}));
}

void ProgramObjectsTest::aModuleThatFailsLeavesJobsDMEmptyAndTheBoardWaiting()
{
    JobFolder folder;
    // Without its order table the data module cannot be built, so createDataModule throws after
    // the board already exists.
    folder.removeTable("OrderHead");
    RecordingShell shell;
    SettableClock clock;
    widgets::ProgramObjects objects;
    objects.createBoard(shell, &clock).stopTimer();
    bool threw = false;
    try {
        objects.createDataModule(folder.settings());
    } catch (const std::exception&) {
        threw = true;
    }
    QVERIFY(threw);
    QCOMPARE(jobdata::JobsDM, nullptr);
    QCOMPARE(objects.dataModule(), nullptr);
    // The failed module bound nothing, so the board's own binding is still waiting and its check
    // box has no source.
    QCOMPARE(objects.bindings().waiting(), std::size_t(1));
    QCOMPARE(objects.board()->wwCheckBox1.dataSource, nullptr);
    objects.destroy();
    QCOMPARE(board::ActiveJobsForm, nullptr);
    // Zero here, where the test above ends with 1, because this test added no binding of its own
    // and destroy() takes the board's away.
    QCOMPARE(objects.bindings().waiting(), std::size_t(0));
}

QTEST_MAIN(ProgramObjectsTest)
#include "ProgramObjectsTest.moc"
