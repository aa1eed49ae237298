// The board let go before its data module: the module, built afterwards or
// going afterwards, never calls back into the board that is gone.

#include "ActiveJobsForm.h"
#include "BoardRig.h"
#include "DataModule.h"

#include <QTest>

#include <memory>

class BoardLifetimeTest : public QObject {
    Q_OBJECT

private slots:
    void aBoardLetGoLeavesNothingForTheModuleToCall_data();
    void aBoardLetGoLeavesNothingForTheModuleToCall();
};

void BoardLifetimeTest::aBoardLetGoLeavesNothingForTheModuleToCall_data()
{
    QTest::addColumn<bool>("moduleBuiltFirst");
    QTest::newRow("module built after the board went") << false;
    QTest::newRow("module let go after the board went") << true;
}

void BoardLifetimeTest::aBoardLetGoLeavesNothingForTheModuleToCall()
{
    QFETCH(bool, moduleBuiltFirst);
    jobdata::PendingBindings pending;
    testsupport::RecordingShell shell;
    testsupport::SettableClock clock;
    boardtest::JobFiles files(boardtest::jobsInTurn(3));
    jobdata::DataModuleSettings settings = files.settings();
    settings.bindings = &pending;

    auto form = std::make_unique<widgets::FormWindow>(shell, pending, &clock);
    form->form().stopTimer();
    QCOMPARE(pending.waiting(), std::size_t(1));
    std::unique_ptr<jobdata::TJobsDM> module;
    if (moduleBuiltFirst) {
        module = std::make_unique<jobdata::TJobsDM>(settings);
        QCOMPARE(form->form().wwCheckBox1.dataSource, &module->JobsDS);
    }
    form.reset();
    QCOMPARE(pending.waiting(), std::size_t(0));

    if (!moduleBuiltFirst) {
        module = std::make_unique<jobdata::TJobsDM>(settings);
        QVERIFY(module->JobsTable.active());
    }
    module.reset(); // a binding left by the board would be handed null here, and wait again
    QCOMPARE(pending.waiting(), std::size_t(0));
    QVERIFY(shell.errorMessages.isEmpty());
}

QTEST_MAIN(BoardLifetimeTest)
#include "BoardLifetimeTest.moc"
