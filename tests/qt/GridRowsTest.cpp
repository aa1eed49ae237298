// How many rows the grid shows: a title row of the title font's height + 4,
// data rows of the data font's height + 3 with a line below each, as many as
// fit whole in the client area, at least one; the table's window follows.

#include "ActiveJobsForm.h"
#include "BoardFonts.h"
#include "BoardRig.h"
#include "GridWidget.h"
#include "InlineGridReads.h"
#include "QtConvert.h"
#include "Waits.h"

#include <QFontMetrics>
#include <QTest>
#include <QWidget>

#include <algorithm>

class GridRowsTest : public QObject {
    Q_OBJECT

private slots:
    void layout33And32Shows29Rows();
    void rowsFitTheClientArea_data();
    void rowsFitTheClientArea();
};

namespace {

// The bold Tahoma size whose line is this high here, or 0.
int tahomaSizeWithHeight(int height)
{
    for (int pixels = 10; pixels <= 60; ++pixels)
        if (QFontMetrics(widgets::boardFont(QStringLiteral("Tahoma"), pixels, true)).height() == height)
            return pixels;
    return 0;
}

// A grid of the board's columns in a host window of its own, its reads
// (done at once) bound to the module.
struct BoundGrid {
    BoundGrid(QWidget& host, boardtest::ModuleRig& rig, const QFont& title, const QFont& data, int height)
        : grid(new widgets::GridWidget(&host))
        , reads(grid->grid())
    {
        host.resize(1400, std::max(height, 100));
        grid->setSelected(widgets::toQStringList(board::TActiveJobsForm::designedColumns()));
        grid->setDataFont(data);
        grid->setTitleFont(title);
        grid->setGeometry(0, 0, 1400, height);
        reads.maker().setSelected(board::TActiveJobsForm::designedColumns());
        reads.setDataSource(&rig.module().JobsDS);
        grid->layoutGrid();
    }
    widgets::GridWidget* operator->() const { return grid; }

    widgets::GridWidget* grid;
    testsupport::InlineGridReads reads;
};

} // namespace

void GridRowsTest::layout33And32Shows29Rows()
{
    // Fonts 29 pixels high, as the board's Tahoma is on Windows.
    const int pixels = tahomaSizeWithHeight(29);
    if (pixels == 0)
        QSKIP("no Tahoma size gives a 29-pixel line here");
    const QFont font = widgets::boardFont(QStringLiteral("Tahoma"), pixels, true);
    boardtest::ModuleRig rig(boardtest::jobsInTurn(80));
    QWidget host;
    const BoundGrid grid(host, rig, font, font, 995);
    QCOMPARE(grid->clientRect().height(), 991);
    QCOMPARE(grid->titleRowHeight(), 33);
    QCOMPARE(grid->dataRowHeight(), 32);
    QCOMPARE(grid->visibleRows(), 29); // (991 - 33) div 33
    QCOMPARE(rig.module().JobsTable.windowSize(), 29);
    QCOMPARE(rig.module().JobsTable.windowCount(), 29);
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
    QTest::newRow("short of one row: still one") << tahoma << 24 << 24 << 60;
    QTest::newRow("shorter than the title: still one") << tahoma << 24 << 24 << 20;
}

void GridRowsTest::rowsFitTheClientArea()
{
    QFETCH(QString, face);
    QFETCH(int, titlePixels);
    QFETCH(int, dataPixels);
    QFETCH(int, gridHeight);

    boardtest::ModuleRig rig(boardtest::jobsInTurn(80));
    QWidget host;
    const BoundGrid grid(host, rig, widgets::boardFont(face, titlePixels, true),
                         widgets::boardFont(face, dataPixels, true), gridHeight);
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
    if (client.height() >= titleRow + dataRow + 1) {
        QVERIFY(last.bottom() <= client.bottom());
        QVERIFY(grid->cellRect(0, rows).bottom() > client.bottom());
    }

    // Resizing the shown grid lays the rows out again.
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host, testsupport::kEventWaitMs));
    grid->resize(1400, gridHeight + dataRow + 1);
    QCOMPARE(grid->visibleRows(), std::max(1, (client.height() + dataRow + 1 - titleRow) / (dataRow + 1)));
    QCOMPARE(rig.module().JobsTable.windowSize(), grid->visibleRows());
}

QTEST_MAIN(GridRowsTest)
#include "GridRowsTest.moc"
