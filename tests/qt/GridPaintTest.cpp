// The board's picture: lamps drawn for true, false and blank; the highlight on
// the current cell only while the grid has the focus; no scroll bars; the
// grid's right edge cut off by the window; an empty list's one empty row.

#include "BoardRig.h"
#include "QtConvert.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <optional>

namespace {

constexpr int kTcColumn = 6;
constexpr int kIncyColumn = 7;
constexpr QRgb kWhite = 0xFFFFFFFF;

QRgb rgbAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000u;
}

// The rectangle around every pixel of this colour, or an empty one.
QRect pixelsOf(const QImage& image, QRgb colour)
{
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (rgbAt(image, x, y) == (colour | 0xFF000000u))
                found |= QRect(x, y, 1, 1);
    return found;
}

// Checks that `lamp` is drawn in `cell` at left + 2, top + h/2 - 8: its opaque
// pixels as they are, its transparent ones (the corners, the bottom row)
// showing the cell's background, as is the rest of the cell's middle band.
QString lampProblem(const QImage& picture, const QRect& cell, const QImage& lamp, QRgb background)
{
    const QPoint origin(cell.left() + 2, cell.top() + cell.height() / 2 - 8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QColor want = lamp.pixelColor(x, y);
            const QRgb expected = want.alpha() == 0 ? background : (want.rgb() | 0xFF000000u);
            const QRgb got = rgbAt(picture, origin.x() + x, origin.y() + y);
            if (got != expected)
                return QStringLiteral("lamp pixel (%1,%2) at (%3,%4) is #%5, expected #%6")
                    .arg(x).arg(y).arg(origin.x() + x).arg(origin.y() + y)
                    .arg(got & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
                    .arg(expected & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
        }
    // Nothing else in the cell's band of rows: no second or shifted lamp.
    for (int y = origin.y(); y < origin.y() + 16; ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (x >= origin.x() && x < origin.x() + 16)
                continue;
            if (rgbAt(picture, x, y) != background)
                return QStringLiteral("stray pixel at (%1,%2)").arg(x).arg(y);
        }
    return {};
}

} // namespace

class GridPaintTest : public QObject {
    Q_OBJECT

private slots:
    void lampsShowTheFieldState_data();
    void lampsShowTheFieldState();
    void highlightFollowsTheFocus();
    void noScrollBarsAndTheRightEdgeCutOff();
    void emptyListShowsOneEmptyRow();
};

void GridPaintTest::lampsShowTheFieldState_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("green");
    QTest::newRow("Tc true") << 0 << kTcColumn << true;
    QTest::newRow("Incy blank") << 0 << kIncyColumn << false;
    QTest::newRow("Tc false") << 1 << kTcColumn << false;
    QTest::newRow("Incy true") << 1 << kIncyColumn << true;
    QTest::newRow("Tc blank") << 2 << kTcColumn << false;
    QTest::newRow("Incy false") << 2 << kIncyColumn << false;
}

void GridPaintTest::lampsShowTheFieldState()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, green);

    boardtest::BoardRig rig(boardtest::jobsInTurn(
        40, {{true, std::nullopt}, {false, true}, {std::nullopt, false}}));
    QVERIFY(rig.show());
    widgets::GridWidget& grid = rig.grid();
    QCOMPARE(grid.columnCount(), 8);
    grid.repaintNow();
    const QImage& picture = grid.lastPaint();
    QCOMPARE(picture.size(), grid.size());

    const QRect cell = grid.cellRect(column, row);
    const QImage lamp = widgets::toQImage(rig.form().LEDImages.image(green ? 1 : 0));
    const QString problem = lampProblem(picture, cell, lamp, kWhite);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The lamp's middle is green or red whatever the images look like in detail.
    const QColor middle = picture.pixelColor(cell.left() + 2 + 7, cell.top() + cell.height() / 2 - 8 + 7);
    if (green)
        QVERIFY2(middle.green() > 2 * middle.red(), qPrintable(middle.name()));
    else
        QVERIFY2(middle.red() > 2 * middle.green(), qPrintable(middle.name()));
    // The corner is transparent: the cell's white shows.
    QCOMPARE(rgbAt(picture, cell.left() + 2, cell.top() + cell.height() / 2 - 8), kWhite);
}

void GridPaintTest::highlightFollowsTheFocus()
{
    boardtest::BoardRig rig(boardtest::jobsInTurn(40));
    QVERIFY(rig.show());
    widgets::GridWidget& grid = rig.grid();
    const QRgb highlight = widgets::systemQColour(widgets::HighlightRole).rgb();

    grid.repaintNow();
    QRect marked = pixelsOf(grid.lastPaint(), highlight);
    QVERIFY(!marked.isEmpty());
    QVERIFY2(grid.cellRect(0, 0).contains(marked), qPrintable(QStringLiteral("highlight spans %1,%2 %3x%4")
                                                              .arg(marked.x()).arg(marked.y())
                                                              .arg(marked.width()).arg(marked.height())));

    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Down);
    grid.repaintNow();
    marked = pixelsOf(grid.lastPaint(), highlight);
    QVERIFY(!marked.isEmpty());
    QVERIFY(grid.cellRect(1, 1).contains(marked));

    // Tab takes the focus to the button: no cell is marked.
    QTest::keyClick(&grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), rig.window().Button1);
    QVERIFY(!grid.gridFocused());
    grid.repaintNow();
    QVERIFY(pixelsOf(grid.lastPaint(), highlight).isEmpty());

    // And Tab again brings it back to the same cell.
    QTest::keyClick(rig.window().Button1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &grid);
    grid.repaintNow();
    marked = pixelsOf(grid.lastPaint(), highlight);
    QVERIFY(!marked.isEmpty());
    QVERIFY(grid.cellRect(1, 1).contains(marked));
}

void GridPaintTest::noScrollBarsAndTheRightEdgeCutOff()
{
    boardtest::BoardRig rig(boardtest::jobsInTurn(80));
    QVERIFY(rig.show());
    widgets::FormWindow& form = rig.window();
    widgets::GridWidget& grid = rig.grid();
    QVERIFY(rig.jobs().recordCount() > grid.visibleRows());
    QVERIFY(form.findChildren<QScrollBar*>().isEmpty());

    // The last column reaches the client area's right edge but for its line:
    // there is no room taken for a scroll bar.
    const QRect client = grid.clientRect();
    const QRect lastCell = grid.cellRect(kIncyColumn, 0);
    QCOMPARE(lastCell.right(), client.right() - 2);
    grid.repaintNow();
    const QImage picture = grid.lastPaint().convertToFormat(QImage::Format_RGB32);
    for (int k = 0; k < grid.visibleRows(); ++k) {
        const QRect cell = grid.cellRect(kIncyColumn, k);
        for (int x = cell.right() - 17; x <= cell.right(); ++x)
            QCOMPARE(rgbAt(picture, x, cell.center().y()), kWhite);
    }

    // The window is 16 pixels narrower than the grid: the last column is cut
    // off, and the window shows exactly the grid's picture as far as it goes.
    QCOMPARE(form.width(), 1384);
    QCOMPARE(grid.width(), 1400);
    QVERIFY(lastCell.left() < form.width());
    QVERIFY(lastCell.right() >= form.width());
    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), QSize(1384, 1012));
    const QImage seen = grid.lastPaint().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.copy(0, 0, 1384, grid.height()), seen.copy(0, 0, 1384, grid.height()));
    // The grid's right-hand line and frame are beyond the window's edge.
    const QRgb silver = widgets::qColourOf(widgets::clSilverValue).rgb();
    QCOMPARE(rgbAt(seen, lastCell.right() + 1, lastCell.center().y()), silver | 0xFF000000u);
    for (int k = 0; k < grid.visibleRows(); ++k) {
        const int y = grid.cellRect(kIncyColumn, k).center().y();
        QCOMPARE(rgbAt(shot, 1383, y), kWhite);
    }
    // Below the grid, the window's own face.
    const QRgb face = widgets::systemQColour(widgets::BtnFaceRole).rgb();
    for (int y = grid.height(); y < 1012; ++y)
        QCOMPARE(rgbAt(shot, 700, y), face | 0xFF000000u);
}

void GridPaintTest::emptyListShowsOneEmptyRow()
{
    boardtest::BoardRig rig(std::vector<boardtest::Row>{});
    QVERIFY(rig.show());
    widgets::GridWidget& grid = rig.grid();
    QVERIFY(rig.jobs().isEmpty());
    grid.repaintNow();
    const QImage picture = grid.lastPaint().convertToFormat(QImage::Format_RGB32);
    const QImage red = widgets::toQImage(rig.form().LEDImages.image(0));

    for (int column : {kTcColumn, kIncyColumn}) {
        const QString problem = lampProblem(picture, grid.cellRect(column, 0), red, kWhite);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // One row and its line; below it nothing but the window colour, and no
    // cell is marked though the grid has the focus.
    const QRgb silver = widgets::qColourOf(widgets::clSilverValue).rgb() | 0xFF000000u;
    const QRect first = grid.cellRect(0, 0);
    QCOMPARE(rgbAt(picture, first.center().x(), first.bottom() + 1), silver);
    const QRect second = grid.cellRect(0, 1);
    QCOMPARE(rgbAt(picture, second.center().x(), second.bottom() + 1), kWhite);
    const QRect client = grid.clientRect();
    for (int y = first.bottom() + 2; y <= client.bottom(); ++y)
        for (int x = client.left(); x < client.right(); ++x)
            if (rgbAt(picture, x, y) != kWhite)
                QFAIL(qPrintable(QStringLiteral("(%1,%2) is not the window colour below the row").arg(x).arg(y)));
    QVERIFY(grid.gridFocused());
    QVERIFY(pixelsOf(picture, widgets::systemQColour(widgets::HighlightRole).rgb()).isEmpty());
}

QTEST_MAIN(GridPaintTest)
#include "GridPaintTest.moc"
