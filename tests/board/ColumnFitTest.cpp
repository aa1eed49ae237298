// Column fitting on its own: the client width shared among the columns in
// whole digits, the last column taking the rest.

#include "ColumnFitter.h"

#include <QList>
#include <QTest>

#include <numeric>
#include <vector>

namespace {

const QList<int> kDesignedChars = {12, 24, 10, 8, 5, 23, 4, 4};

std::vector<int> designedWeights(const QList<int>& chars, int digit)
{
    std::vector<int> weights;
    for (int c : chars)
        weights.push_back(c * digit + 4);
    return weights;
}

QList<int> toList(const std::vector<int>& v)
{
    return QList<int>(v.begin(), v.end());
}

} // namespace

class ColumnFitTest : public QObject {
    Q_OBJECT

private slots:
    void fitsDesignedColumns_data();
    void fitsDesignedColumns();
    void emptyListGivesNoColumns();
};

void ColumnFitTest::fitsDesignedColumns_data()
{
    QTest::addColumn<int>("digit");
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<QList<int>>("widths"); // empty: only the invariants are checked
    QTest::addColumn<QList<int>>("chars");

    // The board's grid at its designed size with a 14-pixel digit: Name and
    // Section grow by whole digits, Incy takes the rest.
    QTest::newRow("design, digit 14") << 14 << 1396 << QList<int>{172, 368, 144, 116, 74, 368, 60, 85}
                                      << QList<int>{12, 26, 10, 8, 5, 26, 4, 5};
    QTest::newRow("design, digit 15") << 15 << 1396 << QList<int>{184, 364, 154, 124, 79, 349, 64, 69}
                                      << QList<int>{12, 24, 10, 8, 5, 23, 4, 4};
    // Narrow: G. No's share (29 px) would snap to one digit; the floor of two
    // digits (32 px) applies.
    QTest::newRow("narrow 450, digit 14") << 14 << 450 << QList<int>{46, 116, 46, 32, 32, 116, 32, 21}
                                          << QList<int>{3, 8, 3, 2, 2, 8, 2, 1};
    QTest::newRow("narrow 500, digit 15") << 15 << 500 << QList<int>{} << QList<int>{};
    QTest::newRow("maximised 1920, digit 15") << 15 << 1938 << QList<int>{} << QList<int>{};
    QTest::newRow("maximised 1920, digit 14") << 14 << 1938 << QList<int>{} << QList<int>{};
    QTest::newRow("maximised 3840, digit 15") << 15 << 3836 << QList<int>{} << QList<int>{};
    QTest::newRow("odd width, digit 8") << 8 << 1237 << QList<int>{} << QList<int>{};
}

void ColumnFitTest::fitsDesignedColumns()
{
    QFETCH(int, digit);
    QFETCH(int, clientWidth);
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, chars);

    const widgets::FittedColumns fitted = widgets::fitColumns(designedWeights(kDesignedChars, digit), clientWidth, digit);
    QCOMPARE(fitted.widths.size(), std::size_t{8});
    QCOMPARE(fitted.chars.size(), std::size_t{8});
    if (!widths.isEmpty()) {
        QCOMPARE(toList(fitted.widths), widths);
        QCOMPARE(toList(fitted.chars), chars);
    }

    // The columns and the line after each cover the client width but its
    // last pixel.
    const int covered = std::accumulate(fitted.widths.begin(), fitted.widths.end(), 0) + 8;
    QCOMPARE(covered, clientWidth - 1);
    for (std::size_t i = 0; i < fitted.widths.size(); ++i) {
        const int w = fitted.widths[i];
        QCOMPARE(fitted.chars[i], (w - 4) / digit);
        if (i + 1 < fitted.widths.size()) {
            // Whole digits plus the cell's margins, never under two digits.
            QCOMPARE((w - 4) % digit, 0);
            QVERIFY2(w >= 2 * digit + 4, qPrintable(QStringLiteral("column %1 is %2 px").arg(i).arg(w)));
        }
    }
    // Weighing the widths found gives them back: a second layout at the same
    // size moves nothing.
    const widgets::FittedColumns again = widgets::fitColumns(fitted.widths, clientWidth, digit);
    QCOMPARE(toList(again.widths), toList(fitted.widths));
    QCOMPARE(toList(again.chars), toList(fitted.chars));
}

void ColumnFitTest::emptyListGivesNoColumns()
{
    const widgets::FittedColumns fitted = widgets::fitColumns({}, 1396, 14);
    QVERIFY(fitted.widths.empty());
    QVERIFY(fitted.chars.empty());
}

QTEST_MAIN(ColumnFitTest)
#include "ColumnFitTest.moc"
