// The shell in this process: its title, the start-up failure box and exit
// status 1, and a normal start that shows the board (with its colour warning
// in a real box) and ends with status 0 after a double-click.

#include "LifecycleRig.h"

#include "ActiveJobsForm.h"
#include "Application.h"
#include "BoxDialog.h"
#include "BoxPolicy.h"
#include "DataModule.h"
#include "DemoDatabase.h"
#include "ErrorText.h"
#include "FormWindow.h"
#include "JobsDM.h"
#include "Shell.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace lifecycle;

namespace {

// The program's board window, while there is a board.
widgets::FormWindow* boardWindow()
{
    // The cast is to a reference, so a board whose window is not a FormWindow throws std::bad_cast
    // instead of passing for no board.
    return board::ActiveJobsForm ? &dynamic_cast<widgets::FormWindow&>(board::ActiveJobsForm->window()) : nullptr;
}

// A fixed answer, so that the tests using it do not depend on JOBBOARD_SHOW_STATE in the
// environment.
class StartNormal final : public board::ShowStateSource {
public:
    board::ShowState requested() const override { return board::ShowState::Normal; }
};

// A copy of what a box showed, since the box itself may be gone by the time the test checks it.
struct SeenBox {
    QString title;
    QString text;
    bool error = false;
};

// Watches for modal boxes while the shell runs and hands each new one, once
// shown, to `onBox` (which answers it).
class BoxWatcher {
public:
    // Polling by timer works while shell.run() has control, because a modal box runs an event loop
    // of its own in which the timer still fires. At 20 ms a box is answered soon after it appears.
    explicit BoxWatcher(std::function<void(widgets::BoxDialog&)> onBox)
        : m_onBox(std::move(onBox))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
    }
    std::vector<SeenBox> seen;

private:
    void poll()
    {
        auto* box = dynamic_cast<widgets::BoxDialog*>(QApplication::activeModalWidget());
        // A box stays the active modal widget over several polls, so the last one handled is
        // skipped. The QPointer becomes null when that box is destroyed, so a later box at the
        // same address still counts as new.
        if (!box || !box->isVisible() || box == m_last)
            return;
        // The box is noted and its texts are copied before onBox runs, because answering may close
        // it, and a poll that comes in meanwhile must not handle it twice.
        m_last = box;
        seen.push_back({box->windowTitle(), QString::fromStdString(box->text()), box->isError()});
        m_onBox(*box);
    }
    std::function<void(widgets::BoxDialog&)> m_onBox;
    QTimer m_timer;
    QPointer<widgets::BoxDialog> m_last;
};

// Points the alias file lookup at the given folder. The variables stay set for the whole process,
// so each test that runs the shell calls this with a folder of its own.
void setConfigHome(const QString& folder)
{
    qputenv("XDG_CONFIG_HOME", folder.toLocal8Bit());
    qputenv("HOME", folder.toLocal8Bit());
}

void writeAlias(const QString& configHome, const std::string& dataFolder)
{
    // An ofstream does not create folders, so this one must exist first. The stream below is a
    // temporary that closes at the end of its statement, which leaves the file complete before the
    // shell starts.
    std::filesystem::create_directories(configHome.toStdString() + "/jobboard");
    std::ofstream(configHome.toStdString() + "/jobboard/aliases.ini")
        << "[TarrowData]\nDriver=PARADOX\nPath=" << dataFolder << "\n";
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    void titleFromExecutable_data();
    void titleFromExecutable();
    void startupFailure_data();
    void startupFailure();
    void normalStartWarnsThenRunsUntilDoubleClick();
    void startsInTheRequestedShowState_data();
    void startsInTheRequestedShowState();
    void errorBoxesOfOneFailureMergeAndShowTheLatestWording();

private:
    // The cast holds because main() creates the app::Application before it constructs this test
    // object.
    app::Application& m_app = *static_cast<app::Application*>(QCoreApplication::instance());
    // The board's clock stands at ten in the morning, far from the nightly close.
    const testsupport::SettableClock m_clock;
};

// The rows pin down the rule: drop the folder, with either kind of slash, cut at the first dot,
// keep the first letter and lower the rest. For "./job.board.v2" the folder has to go first, as a
// cut at the first dot of the whole path would leave nothing.
void ShellTest::titleFromExecutable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain name") << "JobBoard" << "Jobboard";
    QTest::newRow("in a folder") << "/opt/tarrow/bin/JobBoard" << "Jobboard";
    QTest::newRow("first letter kept as it is") << "jobboard" << "jobboard";
    QTest::newRow("dotted name") << "BOARD.V2.EXE" << "Board";
    QTest::newRow("upper case with extension") << "C:\\Tarrow\\JOBBOARD.EXE" << "Jobboard";
    QTest::newRow("mixed case") << "JobBoard.exe" << "Jobboard";
    QTest::newRow("cut at the first dot") << "./job.board.v2" << "job";
    QTest::newRow("one letter") << "j" << "j";
}

void ShellTest::titleFromExecutable()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(board::titleFromExecutable(path.toStdString())), title);
}

void ShellTest::startupFailure_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("no alias file") << "none";
    QTest::newRow("alias names a missing folder") << "missing folder";
    QTest::newRow("options table missing") << "no options";
    QTest::newRow("due-date index truncated") << "index truncated";
}

// Breaks one thing for each row, runs the shell until its error box has been answered, then checks
// the status, the box and that no board or module remains.
void ShellTest::startupFailure()
{
    QFETCH(QString, setup);
    if (std::filesystem::exists("/etc/xdg/jobboard/aliases.ini"))
        QSKIP("/etc/xdg/jobboard/aliases.ini exists on this machine and would be read");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    setConfigHome(home.path());
    const std::string aliasFile = home.path().toStdString() + "/jobboard/aliases.ini";
    // Stays empty for "no options", where only parts of the text are checked further down.
    QString message;
    if (setup == "none") {
        message = QStringLiteral("Unknown database alias 'TarrowData': no alias file was found (looked for %1 and "
                                 "/etc/xdg/jobboard/aliases.ini).")
                      .arg(QString::fromStdString(aliasFile));
    } else if (setup == "missing folder") {
        const std::string gone = home.path().toStdString() + "/gone";
        writeAlias(home.path(), gone);
        message = QStringLiteral("The folder '%1' of alias 'TarrowData' (%2) does not exist.")
                      .arg(QString::fromStdString(gone), QString::fromStdString(aliasFile));
    } else if (setup == "no options") {
        const std::string data = home.path().toStdString() + "/jobs";
        demo::writeDemoDatabase(data, testDay(), paradox::writer::kFixedUpdateTime);
        // The demo database is written whole and then damaged, so the missing table is the only
        // difference from a good folder. Its .PX index file goes with it.
        std::filesystem::remove(data + "/Options.DB");
        std::filesystem::remove(data + "/Options.PX");
        writeAlias(home.path(), data);
    } else {
        const std::string data = home.path().toStdString() + "/jobs";
        demo::writeDemoDatabase(data, testDay(), paradox::writer::kFixedUpdateTime);
        // Cuts the index file to its first 40 bytes: it still exists but cannot be read, which is
        // a different failure from a missing file.
        std::filesystem::resize_file(data + "/OrderHead.X05", 40);
        writeAlias(home.path(), data);
        // The message, then what lies behind it.
        message = QStringLiteral("JobsTable: No index for fields 'DueDate'.\nOrderHead.X05 cannot serve as the "
                                 "index: unreadable: %1/OrderHead.X05: truncated")
                      .arg(QString::fromStdString(data));
    }

    // Return answers the box; without it shell.run() would wait on the box and the test would not
    // end.
    BoxWatcher watcher([](widgets::BoxDialog& box) { QTest::keyClick(&box, Qt::Key_Return); });
    StartNormal normal;
    // Neither 0 nor 1, so a status that was not set by run() cannot pass for a real one.
    int status = -1;
    {
        app::Shell shell(m_app, QStringLiteral("/opt/tarrow/bin/JobBoard"), normal, &m_clock);
        status = shell.run();
    }

    QCOMPARE(status, 1);
    QCOMPARE(watcher.seen.size(), std::size_t{1});
    const SeenBox& box = watcher.seen.front();
    QCOMPARE(box.title, QStringLiteral("Application Error"));
    QVERIFY(box.error);
    // The address differs between runs, so only its form is checked: 8 to 16 upper-case hex
    // digits. The dot has to match line breaks too, because the truncated index gives a message of
    // more than one line. The module is named JobBoard as in the executable's path, not Jobboard
    // as in the title.
    const QRegularExpression form(QStringLiteral("^Exception EngineError in module JobBoard at ([0-9A-F]{8,16})\\.\\n(.*)$"),
                                  QRegularExpression::DotMatchesEverythingOption);
    const auto match = form.match(box.text);
    QVERIFY2(match.hasMatch(), qPrintable(box.text));
    if (setup == "no options") {
        QVERIFY2(match.captured(2).contains(QStringLiteral("Options.DB")), qPrintable(box.text));
        QVERIFY(match.captured(2).endsWith(QLatin1Char('.')));
    } else if (setup == "index truncated") {
        // Only the start is compared, so further text may follow the expected message.
        QVERIFY2(match.captured(2).startsWith(message), qPrintable(box.text));
    } else {
        QCOMPARE(match.captured(2), message);
    }
    // Nothing of the board is left, and nothing of it was ever shown.
    QCOMPARE(board::ActiveJobsForm, nullptr);
    QCOMPARE(jobdata::JobsDM, nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->windowTitle()));
}

void ShellTest::normalStartWarnsThenRunsUntilDoubleClick()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    setConfigHome(home.path());
    // Two bands instead of five bring up the colour warning that this test waits for.
    JobFolder folder({1, 2});
    writeAlias(home.path(), folder.dataFolder());

    // Starts false, so the check at the end also fails if no box ever appears.
    bool boardHiddenWithBox = false;
    QRect geometry;
    BoxWatcher watcher([&](widgets::BoxDialog& box) {
        // The warning is on screen before the board, which comes once it is answered.
        boardHiddenWithBox = board::ActiveJobsForm && !boardWindow()->isVisible();
        QTest::keyClick(&box, Qt::Key_Return);
        // Once the box is answered the board runs; the user double-clicks it.
        QTimer::singleShot(200, [&] {
            QVERIFY(board::ActiveJobsForm);
            // Taken while the board is running, because its window no longer exists when the size
            // is compared.
            geometry = boardWindow()->frameGeometry();
            auto* grid = boardWindow()->JobsGrid;
            // This double-click is what ends the run; shell.run() then returns 0.
            QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->cellRect(0, 2).center());
        });
    });
    StartNormal normal;
    int status = -1;
    {
        app::Shell shell(m_app, QStringLiteral("/opt/tarrow/bin/JobBoard"), normal, &m_clock);
        QCOMPARE(shell.title(), std::string("Jobboard"));
        status = shell.run();
    }

    QCOMPARE(status, 0);
    QCOMPARE(watcher.seen.size(), std::size_t{1});
    QCOMPARE(watcher.seen[0].title, QStringLiteral("Jobboard"));
    QVERIFY(!watcher.seen[0].error);
    QCOMPARE(watcher.seen[0].text, QStringLiteral("Only two colours have been configured\nPlease use the Custom "
                                                  "Color utility\n in the program to correct this error"));
    QVERIFY(boardHiddenWithBox);
    QCOMPARE(geometry.size(), QSize(1384, 1012));
    // The shell's scope has closed by now, so these checks cover what is left after its
    // destruction as well as after run().
    QCOMPARE(board::ActiveJobsForm, nullptr);
    QCOMPARE(jobdata::JobsDM, nullptr);
    QCOMPARE(m_app.boxes().openCount(), 0);
}

void ShellTest::startsInTheRequestedShowState_data()
{
    QTest::addColumn<QByteArray>("variable"); // JOBBOARD_SHOW_STATE; empty: unset
    QTest::addColumn<bool>("visibleAtStart");
    QTest::addColumn<bool>("maximized");

    QTest::newRow("unset") << QByteArray() << true << false;
    QTest::newRow("normal") << QByteArray("normal") << true << false;
    QTest::newRow("maximized") << QByteArray("maximized") << true << true;
    QTest::newRow("minimized") << QByteArray("minimized") << false << false;
    // An unknown value is expected to act like an unset one and start the board normally.
    QTest::newRow("something else") << QByteArray("fullscreen") << true << false;
}

void ShellTest::startsInTheRequestedShowState()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, visibleAtStart);
    QFETCH(bool, maximized);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    setConfigHome(home.path());
    JobFolder folder;
    writeAlias(home.path(), folder.dataFolder());
    // An empty array stands for a variable that is not there at all, so it is removed instead of
    // being set to an empty text.
    if (variable.isEmpty())
        qunsetenv("JOBBOARD_SHOW_STATE");
    else
        qputenv("JOBBOARD_SHOW_STATE", variable);

    struct Seen {
        bool visible = false;
        bool maximized = false;
        bool minimized = false;
        // Starts at -1 because 0 is a real result for the minimised start; a look that never took
        // place then matches no row.
        int showRuns = -1;
    };
    Seen atStart, afterTick;
    // Needs a living board, so both callers check ActiveJobsForm first.
    auto look = [](Seen& seen) {
        seen.visible = boardWindow()->isVisible();
        seen.maximized = boardWindow()->isMaximized();
        seen.minimized = boardWindow()->isMinimized();
        seen.showRuns = board::ActiveJobsForm->showRuns();
    };
    // Queued before the shell exists, since run() does not return until the board closes. It fires
    // once an event loop is running, and the second look is queued from inside it so that the two
    // keep their order.
    QTimer::singleShot(100, [&] {
        QVERIFY(board::ActiveJobsForm);
        look(atStart);
        // The first tick, sooner than five seconds.
        boardWindow()->Timer1.setInterval(50);
        boardWindow()->Timer1.start();
        // Leaves ample time for the 50 ms tick before the second look, then ends the run with a
        // double-click.
        QTimer::singleShot(400, [&] {
            QVERIFY(board::ActiveJobsForm);
            look(afterTick);
            auto* grid = boardWindow()->JobsGrid;
            QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->cellRect(0, 2).center());
        });
    });
    // All five bands are configured, so no box is expected. The watcher still answers any that
    // comes, so that the test fails on the check of seen below instead of hanging.
    BoxWatcher watcher([](widgets::BoxDialog& box) { QTest::keyClick(&box, Qt::Key_Return); });
    const board::SystemShowState system;
    int status = -1;
    {
        app::Shell shell(m_app, QStringLiteral("/opt/tarrow/bin/JobBoard"), system, &m_clock);
        status = shell.run();
    }
    // Done before the first check, because a failing QCOMPARE returns at once and would leave the
    // variable set for later rows and tests.
    qunsetenv("JOBBOARD_SHOW_STATE");

    QCOMPARE(status, 0);
    QVERIFY(watcher.seen.empty());
    QCOMPARE(atStart.visible, visibleAtStart);
    QCOMPARE(atStart.maximized, maximized);
    // A minimised start must not have run the show routine yet, so its count is 0 where the other
    // rows have 1.
    QCOMPARE(atStart.showRuns, visibleAtStart ? 1 : 0);
    // Started minimised, the first tick brings the board up for the first
    // time, running the show routine once; otherwise the first tick shows it
    // anew as a stay-on-top window, which runs the routine a second time.
    QVERIFY(afterTick.visible);
    QVERIFY(!afterTick.minimized);
    // The tick must keep a maximised board maximised, even though it shows the window anew.
    QCOMPARE(afterTick.maximized, maximized);
    QCOMPARE(afterTick.showRuns, visibleAtStart ? 2 : 1);
}

namespace {

// The run-time error boxes open now, with their texts.
QStringList openErrorTexts()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = dynamic_cast<widgets::BoxDialog*>(w); box && box->isVisible() && box->isError())
            texts.push_back(QString::fromStdString(box->text()));
    return texts;
}

} // namespace

// The last error() call below opens the first box and holds the test there, so everything else is
// queued beforehand and runs while that box is open. Reports with the same key, here damaged, go
// into the open box; a different key opens a second one.
void ShellTest::errorBoxesOfOneFailureMergeAndShowTheLatestWording()
{
    // A damaged table reported at three ticks, its message naming another
    // block each time, then a colour text that cannot be converted.
    const std::string damaged = "reader:corrupt:/srv/tarrow/OrderHead.DB";
    const std::string pink = "'Pink' is not a valid integer value";
    QStringList afterSecond, afterThird, withOther;
    QTimer::singleShot(0, [&] {
        // The key is the same as for block 3 and only the wording differs, so the open box should
        // change its text to block 9 and no second box should appear.
        m_app.boxes().error("OrderHead.DB: table is damaged: block 9", {}, damaged, "tick");
        afterSecond = openErrorTexts();
        m_app.boxes().error("OrderHead.DB: table is damaged: block 12", "a detail", damaged, "tick");
        afterThird = openErrorTexts();
        // Queued ahead of the pink report so that it runs even while that call waits on its box.
        // It sees both boxes, then closes them all, which lets the waiting calls return.
        QTimer::singleShot(0, [&] {
            withOther = openErrorTexts();
            m_app.boxes().closeAll();
        });
        m_app.boxes().error(pink, {}, "text:" + pink, "paint");
    });
    m_app.boxes().error("OrderHead.DB: table is damaged: block 3", {}, damaged, "tick");

    QCOMPARE(afterSecond, QStringList({"OrderHead.DB: table is damaged: block 9."}));
    // The box adds the full stop after the message and puts the detail on a line of its own.
    QCOMPARE(afterThird, QStringList({"OrderHead.DB: table is damaged: block 12.\na detail"}));
    // topLevelWidgets() promises no order, so the texts are sorted before they are compared.
    withOther.sort();
    QCOMPARE(withOther, QStringList({"'Pink' is not a valid integer value.",
                                     "OrderHead.DB: table is damaged: block 12.\na detail"}));
    QCOMPARE(m_app.boxes().openCount(), 0);
}

// Written out instead of using QTEST_MAIN because the tests need an app::Application. It must come
// before ShellTest, whose m_app is taken from the running instance, and it outlives the test
// object.
int main(int argc, char** argv)
{
    app::Application application(argc, argv);
    ShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ShellTest.moc"
