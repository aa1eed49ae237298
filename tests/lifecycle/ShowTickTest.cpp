// The show routine and the tick as the board runs them: what the first and
// later shows load and set, the colour warning, the stay-on-top re-show of the
// first tick, and band rows that go away.

#include "CountingOpener.h"
#include "LifecycleRig.h"

#include <QTest>


using namespace lifecycle;

namespace {

const QString kFilter = QStringLiteral("(Active) AND NOT(Invoiced)");
const QString kSecondAndThirdLines = QStringLiteral("\nPlease use the Custom Color utility\n in the program to correct this error");

std::array<std::string, 5> loadedBands(const std::vector<int>& present)
{
    std::array<std::string, 5> texts;
    texts.fill("clNone");
    for (int k : present)
        texts[static_cast<std::size_t>(k - 1)] = bandText(k);
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<int>)

class ShowTickTest : public QObject {
    Q_OBJECT

private slots:
    void showThenTicks();
    void firstShowWarnsOnce_data();
    void firstShowWarnsOnce();
    void tickOnHiddenBoardDoesNotShowIt();
    void bandRowDeleted_data();
    void bandRowDeleted();
    void aTickReadsEachTableOnce();
};

void ShowTickTest::showThenTicks()
{
    JobFolder folder;
    Board b(folder);
    auto& form = b.form();

    QCOMPARE(b.window().Timer1.interval(), 5000);
    QVERIFY(form.firstShow());
    QVERIFY(!b.window().isVisible());
    QCOMPARE(form.showRuns(), 0);
    QVERIFY(!b.module().JobsTable.filtered());

    b.show();
    QVERIFY(b.window().isVisible());
    QCOMPARE(form.showRuns(), 1);
    QVERIFY(!form.firstShow());
    QCOMPARE(QString::fromStdString(b.module().JobsTable.filter()), kFilter);
    QVERIFY(b.module().JobsTable.filtered());
    QVERIFY(b.bands() == loadedBands({1, 2, 3, 4, 5}));
    QCOMPARE(b.listedJobs().size(), 31); // the demo's active, uninvoiced jobs
    QVERIFY(!form.stayOnTop());
    QVERIFY(b.shell.calls.isEmpty());

    // The first tick makes the board stay on top: shown anew, the show routine runs again.
    b.tick();
    QCOMPARE(form.showRuns(), 2);
    QVERIFY(form.stayOnTop());
    QVERIFY(b.window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(b.window().isVisible());
    QCOMPARE(b.shell.calls, QStringList({"restore", "resolved:tick"}));

    // Later ticks leave the window alone.
    b.tick();
    b.tick();
    QCOMPARE(form.showRuns(), 2);
    QVERIFY(b.window().isVisible());
    QCOMPARE(b.shell.calls, QStringList({"restore", "resolved:tick", "restore", "resolved:tick", "restore",
                                         "resolved:tick"}));
    QVERIFY(b.bands() == loadedBands({1, 2, 3, 4, 5}));
}

void ShowTickTest::firstShowWarnsOnce_data()
{
    QTest::addColumn<std::vector<int>>("bands");
    QTest::addColumn<QString>("warning"); // empty: none

    QTest::newRow("no band rows") << std::vector<int>{} << QStringLiteral("No Colours have been configured yet");
    QTest::newRow("band 3 only") << std::vector<int>{3} << QStringLiteral("One Colour has been configured ");
    QTest::newRow("bands 2 and 4") << std::vector<int>{2, 4} << QStringLiteral("Only two colours have been configured");
    QTest::newRow("bands 1 to 4") << std::vector<int>{1, 2, 3, 4}
                                  << QStringLiteral("Only four colours have been configured");
    QTest::newRow("all five") << std::vector<int>{1, 2, 3, 4, 5} << QString();
}

void ShowTickTest::firstShowWarnsOnce()
{
    QFETCH(std::vector<int>, bands);
    QFETCH(QString, warning);
    JobFolder folder(bands);
    Board b(folder);

    b.show();
    const QStringList expected = warning.isEmpty() ? QStringList() : QStringList{warning + kSecondAndThirdLines};
    QCOMPARE(b.shell.informations, expected);
    QVERIFY(b.bands() == loadedBands(bands));

    // Neither the stay-on-top re-show of the first tick, nor later ticks,
    // nor showing the board again warns.
    b.tick();
    b.tick();
    QCOMPARE(b.form().showRuns(), 2);
    b.window().hide();
    b.window().show();
    QCOMPARE(b.form().showRuns(), 3);
    b.tick();
    QCOMPARE(b.shell.informations, expected);
    QVERIFY(b.bands() == loadedBands(bands));
}

void ShowTickTest::tickOnHiddenBoardDoesNotShowIt()
{
    JobFolder folder({1, 2});
    Board b(folder);

    b.tick();
    b.tick();
    QVERIFY(!b.window().isVisible());
    QCOMPARE(b.form().showRuns(), 0);
    QVERIFY(b.shell.informations.isEmpty()); // a tick never warns
    QVERIFY(b.form().firstShow());

    // Shown later: the show routine runs once, with the warning, and the
    // board is already one that stays on top, so a tick does not show it anew.
    b.show();
    QCOMPARE(b.form().showRuns(), 1);
    QCOMPARE(b.shell.informations.size(), 1);
    QVERIFY(b.window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    b.tick();
    QCOMPARE(b.form().showRuns(), 1);
    QCOMPARE(b.shell.informations.size(), 1);
}

void ShowTickTest::bandRowDeleted_data()
{
    QTest::addColumn<bool>("afterFirstTick");
    QTest::addColumn<QString>("band3");

    // Before the first tick, the stay-on-top re-show resets the bands and
    // reloads them; after it, ticks only reload, so the old text stays.
    QTest::newRow("before the first tick") << false << QStringLiteral("clNone");
    QTest::newRow("after the first tick") << true << QString::fromStdString(bandText(3));
}

void ShowTickTest::bandRowDeleted()
{
    QFETCH(bool, afterFirstTick);
    QFETCH(QString, band3);
    JobFolder folder;
    Board b(folder);
    b.show();
    if (afterFirstTick)
        b.tick();

    folder.writeOptions({1, 2, 4, 5});
    b.tick();
    b.tick();

    auto expected = loadedBands({1, 2, 4, 5});
    expected[2] = band3.toStdString();
    QVERIFY2(b.bands() == expected, b.bands()[2].c_str());
    QCOMPARE(b.form().showRuns(), 2);
    QVERIFY(b.shell.informations.isEmpty());
    QVERIFY(!b.shell.calls.contains("error:tick"));
}

void ShowTickTest::aTickReadsEachTableOnce()
{
    JobFolder folder({1, 2});
    testsupport::CountingOpener files;
    folder.opener = &files;
    Board b(folder);
    // The first show loads the colours from the table the start-up has just
    // opened: it reads nothing more.
    const int optionsOpenedAtStart = files.opensOf("Options.DB");
    QVERIFY(optionsOpenedAtStart > 0);
    b.show();
    QCOMPARE(files.opensOf("Options.DB"), optionsOpenedAtStart);

    // A tick over unchanged tables reads each of them once: the five
    // look-ups share the options table's one read.
    for (int tick = 0; tick < 2; ++tick) {
        files.reset();
        b.tick();
        QCOMPARE(files.opensOf("Options.DB"), 1);
        QCOMPARE(files.opensOf("OrderHead.DB"), 1);
        QVERIFY2(files.listings <= 2, QByteArray::number(files.listings));
    }
    QVERIFY(b.bands() == loadedBands({1, 2}));
    // Colours stored since are seen at the next tick.
    folder.writeOptions({1, 2, 3, 4, 5});
    b.tick();
    QVERIFY(b.bands() == loadedBands({1, 2, 3, 4, 5}));
    QVERIFY(!b.shell.calls.contains("error:tick"));
}

QTEST_MAIN(ShowTickTest)
#include "ShowTickTest.moc"
