// The nightly close: a tick closes the board when the local time is after
// 00:01:01.001 and before 01:00:00.000, each compared to the millisecond.

#include "LifecycleRig.h"

#include <QDate>
#include <QTest>
#include <QTime>

using namespace lifecycle;

class NightlyCloseTest : public QObject {
    Q_OBJECT

private slots:
    void closesOnlyInTheNightlyHour_data();
    void closesOnlyInTheNightlyHour();
    void closesInTheNightlyHourWhenTheTickFails_data();
    void closesInTheNightlyHourWhenTheTickFails();
};

void NightlyCloseTest::closesOnlyInTheNightlyHour_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("closes");

    struct Case {
        QTime time;
        bool closes;
    };
    const Case cases[] = {
        {QTime(0, 0, 0, 0), false},
        {QTime(0, 1, 0, 999), false},
        {QTime(0, 1, 1, 0), false},
        {QTime(0, 1, 1, 1), false},    // the start itself
        {QTime(0, 1, 1, 2), true},     // the first millisecond after it
        {QTime(0, 1, 2, 0), true},
        {QTime(0, 30, 0, 0), true},
        {QTime(0, 59, 59, 998), true},
        {QTime(0, 59, 59, 999), true}, // the last millisecond before the end
        {QTime(1, 0, 0, 0), false},    // the end itself
        {QTime(1, 0, 0, 1), false},
        {QTime(10, 0, 0, 0), false},
        {QTime(23, 59, 59, 999), false},
    };
    // Dates far apart: the day count's size changes how finely a date-time
    // can hold the time of day.
    const QDate dates[] = {QDate(2024, 1, 15), QDate(1999, 12, 31), QDate(2000, 2, 29), QDate(2038, 1, 19),
                           QDate(2099, 12, 31)};
    for (const QDate& d : dates)
        for (const Case& c : cases)
            QTest::addRow("%s %s", qPrintable(d.toString(Qt::ISODate)),
                          qPrintable(c.time.toString(QStringLiteral("HH:mm:ss.zzz"))))
                << d << c.time << c.closes;
}

void NightlyCloseTest::closesOnlyInTheNightlyHour()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(bool, closes);

    JobFolder folder;
    Board b(folder);
    b.show();
    b.tick(); // the first tick, at ten in the morning
    QCOMPARE(b.shell.count("close"), 0);

    b.clock.value = at(time.hour(), time.minute(), time.second(), time.msec(), date.year(), date.month(), date.day());
    b.tick();
    QCOMPARE(b.shell.count("close"), closes ? 1 : 0);
    // The rest of the tick ran before the close was asked for.
    QCOMPARE(b.shell.calls.mid(2), closes ? QStringList({"restore", "resolved:tick", "close"})
                                          : QStringList({"restore", "resolved:tick"}));
}

void NightlyCloseTest::closesInTheNightlyHourWhenTheTickFails_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("closes");
    const QString breaks[] = {QStringLiteral("folder"), QStringLiteral("options"), QStringLiteral("jobs")};
    for (const QString& what : breaks) {
        QTest::addRow("%s away at 00:30", qPrintable(what)) << what << QTime(0, 30) << true;
        QTest::addRow("%s away at 00:01:01.002", qPrintable(what)) << what << QTime(0, 1, 1, 2) << true;
        QTest::addRow("%s away at 01:00", qPrintable(what)) << what << QTime(1, 0) << false;
    }
}

void NightlyCloseTest::closesInTheNightlyHourWhenTheTickFails()
{
    QFETCH(QString, what);
    QFETCH(QTime, time);
    QFETCH(bool, closes);

    JobFolder folder;
    Board b(folder);
    b.show();
    b.tick();
    b.shell.calls.clear();
    // The share cannot be reached (a backup, a router restart).
    if (what == QStringLiteral("folder"))
        folder.takeFolderAway();
    else
        folder.removeTable(what == QStringLiteral("options") ? "Options" : "OrderHead");
    b.clock.value = at(time.hour(), time.minute(), time.second(), time.msec());
    b.tick();
    QCOMPARE(b.shell.count("close"), closes ? 1 : 0);
    // Outside the hour the failure is reported as on any tick; inside it the
    // board closes, and no box stays open for nobody to answer.
    QCOMPARE(b.shell.count("error:tick"), closes ? 0 : 1);
}

QTEST_MAIN(NightlyCloseTest)
#include "NightlyCloseTest.moc"
