// How many rows the grid shows: a title row of the title font's height + 4,
// data rows of the data font's height + 3 with a line below each, as many as
// fit whole in the client area, at least one; the table's window follows.

#include "ActiveJobsForm.h"
#include "BoardFonts.h"
#include "BoardRig.h"
#include "DBGrid.h"

#include <QFontMetrics>
#include <QTest>
#include <QWidget>

#include <algorithm>

// Checks the grid's row arithmetic over 80 jobs, once against the design's exact pixel counts and
// once against formulas over a table of fonts and heights. Both tests go from the client height to
// the visible rows and on to the table's window, which must have the same size. The pixel counts
// hold only for fonts 29 px high, so that test skips elsewhere; the other measures the fonts it
// gets.
class GridRowsTest : public QObject {
    Q_OBJECT

private slots:
    void boardLayoutShows29Rows();
    void rowsFitTheClientArea_data();
    void rowsFitTheClientArea();
};

void GridRowsTest::boardLayoutShows29Rows()
{
    boardtest::BoardRig rig(boardtest::jobsInTurn(80));
    QVERIFY(rig.show());
    widgets::DBGrid& grid = rig.grid();
    if (QFontMetrics(grid.titleFont()).height() != 29 || QFontMetrics(grid.dataFont()).height() != 29)
        QSKIP(qPrintable(QStringLiteral("the board's fonts are %1 and %2 here, not 29 px high")
                             .arg(board::faceDescription(grid.titleFont()), board::faceDescription(grid.dataFont()))));
    QCOMPARE(grid.clientRect().height(), 991);
    QCOMPARE(grid.titleRowHeight(), 33);
    QCOMPARE(grid.dataRowHeight(), 32);
    // 29 rows with their lines take 957 of the 958 px below the title, so a title two pixels
    // higher would lose a row.
    QCOMPARE(grid.visibleRows(), 29); // (991 - 33) div 33
    QCOMPARE(rig.jobs().windowSize(), 29);
    QCOMPARE(rig.jobs().windowCount(), 29);
}

void GridRowsTest::rowsFitTheClientArea_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("titlePixels");
    QTest::addColumn<int>("dataPixels");
    QTest::addColumn<int>("gridHeight");

    const QString tahoma = QStringLiteral("Tahoma");
    const QString sans = QStringLiteral("MS Sans Serif");
    QTest::newRow("board fonts, design") << tahoma << 24 << 24 << 995;
    QTest::newRow("board fonts, 1920x1080") << tahoma << 24 << 24 << 1062;
    QTest::newRow("board fonts, 3840x2160") << tahoma << 24 << 24 << 2124;
    QTest::newRow("window font titles, small data") << sans << 11 << 13 << 995;
    QTest::newRow("large fonts") << tahoma << 40 << 36 << 995;
    QTest::newRow("room for one row") << tahoma << 24 << 24 << 72;
    // With fonts 29 px high the client area is 56 px, which leaves 23 below the title: the
    // division gives 0 and the minimum of one applies. At height 20 the difference is negative, 16
    // - 33 = -17, and still divides to 0.
    QTest::newRow("short of one row: still one") << tahoma << 24 << 24 << 60;
    QTest::newRow("shorter than the title: still one") << tahoma << 24 << 24 << 20;
}

void GridRowsTest::rowsFitTheClientArea()
{
    QFETCH(QString, face);
    QFETCH(int, titlePixels);
    QFETCH(int, dataPixels);
    QFETCH(int, gridHeight);

    // Declared before the host so that it outlives it: the host deletes the grid, its child, while
    // the data source the grid is bound to still exists.
    boardtest::ModuleRig rig(boardtest::jobsInTurn(80));
    QWidget host;
    host.resize(1400, std::max(gridHeight, 100));
    auto* grid = new widgets::DBGrid(&host);
    grid->setSelected(board::TActiveJobsForm::designedColumns());
    grid->setDataFont(board::boardFont(face, dataPixels, true));
    grid->setTitleFont(board::boardFont(face, titlePixels, true));
    grid->setGeometry(0, 0, 1400, gridHeight);
    grid->setDataSource(&rig.module().JobsDS);
    grid->layoutGrid();

    const int titleRow = QFontMetrics(grid->titleFont()).height() + 4;
    const int dataRow = QFontMetrics(grid->dataFont()).height() + 3;
    QCOMPARE(grid->titleRowHeight(), titleRow);
    QCOMPARE(grid->dataRowHeight(), dataRow);
    const QRect client = grid->clientRect();
    QCOMPARE(client.height(), gridHeight - 4);
    const int rows = grid->visibleRows();
    QCOMPARE(rows, std::max(1, (client.height() - titleRow) / (dataRow + 1)));
    QCOMPARE(rig.module().JobsTable.windowSize(), rows);
    QCOMPARE(rig.module().JobsTable.windowCount(), std::min(rows, 80));

    // Where there is room, every row shown lies whole in the client area and
    // one more would not.
    const QRect last = grid->cellRect(0, rows - 1);
    QCOMPARE(last.height(), dataRow);
    // A row forced into too little room runs past the client area, so the fit is checked only
    // where a whole row and its line have room.
    if (client.height() >= titleRow + dataRow + 1) {
        QVERIFY(last.bottom() <= client.bottom());
        QVERIFY(grid->cellRect(0, rows).bottom() > client.bottom());
    }

    // Resizing lays the rows out again.
    grid->resize(1400, gridHeight + dataRow + 1);
    // The grid grows by one row and its line, so one that already fitted a row gains exactly one:
    // at 29 px fonts, 991 px become 1024 and 29 rows become 30.
    QCOMPARE(grid->visibleRows(), std::max(1, (client.height() + dataRow + 1 - titleRow) / (dataRow + 1)));
    QCOMPARE(rig.module().JobsTable.windowSize(), grid->visibleRows());
}

QTEST_MAIN(GridRowsTest)
#include "GridRowsTest.moc"
