// The form resizer: scaling to the nearest pixel with halves to even,
// exact bounds back at the recorded size, and a layout recorded only once.

#include "FormResizer.h"

#include <QTest>
#include <QWidget>

#include <vector>

namespace {

// A form of the board's size with a button and a grid where the board has them.
struct Form {
    Form()
    {
        form.resize(1384, 1012);
        button = new QWidget(&form);
        button->setGeometry(1184, 760, 75, 25);
        grid = new QWidget(&form);
        grid->setGeometry(0, 0, 1400, 995);
    }
    void resizeTo(int w, int h)
    {
        form.resize(w, h);
        resizer.rescale();
    }
    QWidget form;
    QWidget* button;
    QWidget* grid;
    widgets::FormResizer resizer;
};

} // namespace

class ResizerTest : public QObject {
    Q_OBJECT

private slots:
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void scalesEachBoundByItsRatio_data();
    void scalesEachBoundByItsRatio();
    void restoresExactBoundsAfterOddSizes();
    void recordsOnlyOnce();
    void doesNothingBeforeRecording();
};

void ResizerTest::roundsHalvesToEven_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("expected");
    QTest::newRow("112.5 down to even") << 75 << 1.5 << 112;
    QTest::newRow("37.5 up to even") << 25 << 1.5 << 38;
    QTest::newRow("2.5 down to even") << 5 << 0.5 << 2;
    QTest::newRow("3.5 up to even") << 7 << 0.5 << 4;
    QTest::newRow("0.5 to zero") << 1 << 0.5 << 0;
    QTest::newRow("12.5 down to even") << 10 << 1.25 << 12;
    QTest::newRow("17.5 up to even") << 14 << 1.25 << 18;
    QTest::newRow("below half") << 1400 << 1920.0 / 1384.0 << 1942; // 1942.19
    QTest::newRow("above half") << 995 << 1080.0 / 1012.0 << 1062;  // 1061.86
    QTest::newRow("unchanged") << 1184 << 1.0 << 1184;
}

void ResizerTest::roundsHalvesToEven()
{
    QFETCH(int, value);
    QFETCH(double, ratio);
    QFETCH(int, expected);
    QCOMPARE(widgets::FormResizer::scaled(value, ratio), expected);
}

void ResizerTest::scalesEachBoundByItsRatio_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("button");
    QTest::addColumn<QRect>("grid");
    // x1.5 both ways: the button's 112.5 wide goes to 112, its 37.5 high to 38.
    QTest::newRow("x1.5") << QSize(2076, 1518) << QRect(1776, 1140, 112, 38) << QRect(0, 0, 2100, 1492);
    // x0.5: 37.5 wide to 38, 12.5 high to 12; the grid's 497.5 high to 498.
    QTest::newRow("x0.5") << QSize(692, 506) << QRect(592, 380, 38, 12) << QRect(0, 0, 700, 498);
    // Width and height by their own ratios.
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(1643, 811, 104, 27) << QRect(0, 0, 1942, 1062);
}

void ResizerTest::scalesEachBoundByItsRatio()
{
    QFETCH(QSize, size);
    QFETCH(QRect, button);
    QFETCH(QRect, grid);
    Form f;
    f.resizer.record(&f.form, {f.button, f.grid});
    f.resizeTo(size.width(), size.height());
    QCOMPARE(f.button->geometry(), button);
    QCOMPARE(f.grid->geometry(), grid);
}

void ResizerTest::restoresExactBoundsAfterOddSizes()
{
    Form f;
    f.resizer.record(&f.form, {f.button, f.grid});
    // Each rescale starts from the recorded bounds, so rounding never builds up.
    for (const QSize s : {QSize(1001, 777), QSize(2999, 1501), QSize(1385, 1013), QSize(1383, 1011), QSize(3841, 2161),
                          QSize(1383, 1013)})
        f.resizeTo(s.width(), s.height());
    // 1383 x 1013 is not the design: 1184 * 1383 / 1384 = 1183.1, 760 * 1013 / 1012 = 760.8.
    QCOMPARE(f.button->geometry(), QRect(1183, 761, 75, 25));
    f.resizeTo(1384, 1012);
    QCOMPARE(f.button->geometry(), QRect(1184, 760, 75, 25));
    QCOMPARE(f.grid->geometry(), QRect(0, 0, 1400, 995));
}

void ResizerTest::recordsOnlyOnce()
{
    Form f;
    f.resizer.record(&f.form, {f.button, f.grid});
    QVERIFY(f.resizer.recorded());
    // Later records, at another size and with other bounds and controls, are ignored.
    f.resizeTo(2076, 1518);
    auto* late = new QWidget(&f.form);
    late->setGeometry(10, 10, 20, 20);
    f.button->setGeometry(5, 5, 51, 51);
    f.resizer.record(&f.form, {f.button, f.grid, late});
    f.resizeTo(692, 506);
    QCOMPARE(f.button->geometry(), QRect(592, 380, 38, 12));
    QCOMPARE(late->geometry(), QRect(10, 10, 20, 20));
    f.resizeTo(1384, 1012);
    QCOMPARE(f.button->geometry(), QRect(1184, 760, 75, 25));
    QCOMPARE(f.grid->geometry(), QRect(0, 0, 1400, 995));
    QCOMPARE(late->geometry(), QRect(10, 10, 20, 20));
}

void ResizerTest::doesNothingBeforeRecording()
{
    Form f;
    QVERIFY(!f.resizer.recorded());
    f.resizeTo(2076, 1518);
    QCOMPARE(f.button->geometry(), QRect(1184, 760, 75, 25));
    QCOMPARE(f.grid->geometry(), QRect(0, 0, 1400, 995));
}

QTEST_MAIN(ResizerTest)
#include "ResizerTest.moc"
