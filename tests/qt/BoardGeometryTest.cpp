// The board's window: its designed geometry, what resizing it (as maximising
// does) changes and what it leaves alone, the exact way back, and the hidden
// "&Screen Size" button pressed with S or Alt+S from the grid.

#include "ActiveJobsForm.h"
#include "BoardRig.h"
#include "ColumnFitter.h"
#include "QtConvert.h"
#include "Waits.h"

#include <QFontInfo>
#include <QTest>

#include <numeric>

namespace {

std::vector<int> designedWeights(int digit)
{
    std::vector<int> weights;
    for (const auto& entry : board::parseSelected(board::TActiveJobsForm::designedColumns()))
        weights.push_back(entry.chars * digit + 4);
    return weights;
}

} // namespace

class BoardGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void designedGeometry();
    void resizingRescalesAndRestores_data();
    void resizingRescalesAndRestores();
    void showingAgainKeepsTheRecordedLayout();
    void screenSizeButtonFromTheGrid();
};

void BoardGeometryTest::designedGeometry()
{
    boardtest::BoardRig rig;
    QVERIFY(rig.show());
    widgets::FormWindow& form = rig.window();
    widgets::GridWidget& grid = rig.grid();

    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(form.size(), QSize(1384, 1012));
    QCOMPARE(form.frameGeometry().size(), QSize(1384, 1012));
    QCOMPARE(grid.geometry(), QRect(0, 0, 1400, 995));
    QCOMPARE(grid.clientRect(), QRect(2, 2, 1396, 991));
    QCOMPARE(form.Button1->geometry(), QRect(1184, 760, 75, 25));
    // The button lies beneath the grid: the grid is what is there to see and click.
    QCOMPARE(form.childAt(form.Button1->geometry().center()), &grid);
    // Five bands in the options: no colour warning.
    QVERIFY2(rig.shell.informations.isEmpty(), qPrintable(rig.shell.informations.join(QLatin1Char('|'))));
    QVERIFY2(rig.shell.errorMessages.isEmpty(), qPrintable(rig.shell.errorMessages.join(QLatin1Char('|'))));

    // The designed columns fitted to the client width with the data font's digit.
    const int digit = grid.digitWidth();
    const board::FittedColumns fitted = board::fitColumns(designedWeights(digit), 1396, digit);
    QCOMPARE(grid.columnWidths(), fitted.widths);
    const auto entries = board::parseSelected(widgets::toStrings(grid.selected()));
    QCOMPARE(entries.size(), std::size_t{8});
    for (std::size_t i = 0; i < entries.size(); ++i)
        QCOMPARE(entries[i].chars, fitted.chars[i]);
    if (digit == 15)
        QCOMPARE(grid.columnWidths(), (std::vector<int>{184, 364, 154, 124, 79, 349, 64, 69}));

    // As many rows as fit under the title, the table's window as large.
    const int rows = (991 - grid.titleRowHeight()) / (grid.dataRowHeight() + 1);
    QCOMPARE(grid.visibleRows(), rows);
    QCOMPARE(rig.jobs().windowSize(), rows);
}

void BoardGeometryTest::resizingRescalesAndRestores_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("gridBounds");
    QTest::addColumn<QRect>("buttonBounds");
    // The scaling's own rounding (halves to even) is the resizer's test;
    // here the board's two screens.
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(0, 0, 1942, 1062) << QRect(1643, 811, 104, 27);
    QTest::newRow("3840x2160") << QSize(3840, 2160) << QRect(0, 0, 3884, 2124) << QRect(3285, 1622, 208, 53);
}

void BoardGeometryTest::resizingRescalesAndRestores()
{
    QFETCH(QSize, size);
    QFETCH(QRect, gridBounds);
    QFETCH(QRect, buttonBounds);

    boardtest::BoardRig rig(boardtest::jobsInTurn(120));
    QVERIFY(rig.show());
    widgets::FormWindow& form = rig.window();
    widgets::GridWidget& grid = rig.grid();
    const QFont dataFont = grid.dataFont();
    const QFont titleFont = grid.titleFont();
    const int digit = grid.digitWidth();
    const int titleRow = grid.titleRowHeight();
    const int dataRow = grid.dataRowHeight();
    const std::vector<int> designWidths = grid.columnWidths();
    const QStringList designSelected = grid.selected();
    const int designRows = grid.visibleRows();

    form.resize(size);
    QCOMPARE(form.size(), size);
    QCOMPARE(grid.geometry(), gridBounds);
    QCOMPARE(form.Button1->geometry(), buttonBounds);

    // Fonts stay as they are; the columns are fitted again to the wider
    // client area, weighed by the widths they had; more rows are shown.
    QCOMPARE(grid.dataFont(), dataFont);
    QCOMPARE(grid.titleFont(), titleFont);
    QCOMPARE(QFontInfo(grid.dataFont()).pixelSize(), 24);
    QCOMPARE(grid.digitWidth(), digit);
    QCOMPARE(grid.titleRowHeight(), titleRow);
    QCOMPARE(grid.dataRowHeight(), dataRow);
    const QRect client = grid.clientRect();
    QCOMPARE(client.size(), gridBounds.size() - QSize(4, 4));
    const std::vector<int> widths = grid.columnWidths();
    QCOMPARE(std::accumulate(widths.begin(), widths.end(), 0) + 8, client.width() - 1);
    const auto entries = board::parseSelected(widgets::toStrings(grid.selected()));
    QCOMPARE(entries.size(), widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) {
        QVERIFY(widths[i] >= designWidths[i]);
        QCOMPARE(entries[i].chars, (widths[i] - 4) / digit);
        if (i + 1 < widths.size())
            QCOMPARE((widths[i] - 4) % digit, 0);
    }
    QVERIFY(widths[1] > designWidths[1]);
    if (digit == 15 && size == QSize(1920, 1080))
        QCOMPARE(widths, (std::vector<int>{244, 499, 214, 169, 109, 499, 94, 101}));
    const int rows = (client.height() - titleRow) / (dataRow + 1);
    QCOMPARE(grid.visibleRows(), rows);
    QVERIFY(rows > designRows);
    QCOMPARE(rig.jobs().windowSize(), rows);
    QCOMPARE(rig.jobs().windowCount(), rows);
    grid.repaintNow();
    QCOMPARE(grid.lastPaint().size(), gridBounds.size());

    // Back at the designed size everything is exactly as it was.
    form.resize(1384, 1012);
    QCOMPARE(grid.geometry(), QRect(0, 0, 1400, 995));
    QCOMPARE(form.Button1->geometry(), QRect(1184, 760, 75, 25));
    QCOMPARE(grid.columnWidths(), designWidths);
    QCOMPARE(grid.selected(), designSelected);
    QCOMPARE(grid.visibleRows(), designRows);
    QCOMPARE(rig.jobs().windowSize(), designRows);
}

void BoardGeometryTest::showingAgainKeepsTheRecordedLayout()
{
    boardtest::BoardRig rig;
    QVERIFY(rig.show());
    widgets::FormWindow& form = rig.window();
    widgets::GridWidget& grid = rig.grid();

    // Shown again while large: the show routine runs again, but the layout
    // recorded at the first show is what the board returns to.
    form.resize(1920, 1080);
    form.hide();
    QVERIFY(rig.show());
    QCOMPARE(form.form().showRuns(), 2);
    QCOMPARE(grid.geometry(), QRect(0, 0, 1942, 1062));
    form.resize(1384, 1012);
    QCOMPARE(grid.geometry(), QRect(0, 0, 1400, 995));
    QCOMPARE(form.Button1->geometry(), QRect(1184, 760, 75, 25));
    const std::vector<int> widths = grid.columnWidths();
    QCOMPARE(std::accumulate(widths.begin(), widths.end(), 0) + 8, 1395);
}

void BoardGeometryTest::screenSizeButtonFromTheGrid()
{
    boardtest::BoardRig rig;
    QVERIFY(rig.show());
    widgets::GridWidget& grid = rig.grid();
    QStringList& boxes = rig.shell.informations;
    const QString text = QStringLiteral("Form Height = 1012 Width = 1384");
    const int row = rig.jobs().recNo();

    QTest::keyClick(&grid, Qt::Key_S);
    QTRY_COMPARE_WITH_TIMEOUT(boxes, QStringList{text}, testsupport::kEventWaitMs);
    QTest::keyClick(&grid, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(boxes, (QStringList{text, text}), testsupport::kEventWaitMs);
    // Ctrl+S is not the button's; nor do the keys move the grid.
    QTest::keyClick(&grid, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(400);
    QCOMPARE(boxes.size(), 2);
    QVERIFY(grid.hasFocus());
    QCOMPARE(rig.jobs().recNo(), row);

    // The text gives the window's size as it is now.
    rig.window().resize(1920, 1080);
    QTest::keyClick(&grid, Qt::Key_S);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 3, testsupport::kEventWaitMs);
    QCOMPARE(boxes.last(), QStringLiteral("Form Height = 1080 Width = 1920"));
}

QTEST_MAIN(BoardGeometryTest)
#include "BoardGeometryTest.moc"
