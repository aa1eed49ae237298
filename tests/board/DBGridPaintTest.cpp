// The grid's picture without a window system, on a small software painter:
// the focus frame, lamps, dates in the host's format, the colour hook's say,
// titles cut to fit, and a failing cell that leaves the rest of the picture
// and the table's current row as they were.

#include "GridRig.h"

#include "EngineError.h"
#include "RasterPainter.h"
#include "RowsTranscript.h"
#include "Table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using namespace boardtest;

namespace {

std::uint32_t roleColour(int role)
{
    return board::systemColour(role).argb();
}

struct Picture {
    explicit Picture(GridRig& rig)
        : painter(rig.host.size.width, rig.host.size.height, rig.metrics)
    {
        rig.grid.paint(painter);
    }
    testsupport::RasterPainter painter;
};

// The texts drawn in one cell.
std::vector<testsupport::RasterPainter::Text> textsIn(const testsupport::RasterPainter& p, const board::Rect& cell)
{
    std::vector<testsupport::RasterPainter::Text> out;
    for (const auto& t : p.texts())
        if (cell.contains({t.box.left, t.box.top}))
            out.push_back(t);
    return out;
}

TEST(DBGridPaint, TheFocusFrameOnlyWhileFocusedInTheActiveWindow)
{
    struct Case {
        const char* name;
        bool focused;
        bool active;
        bool highlighted;
        bool frame; // asked only of a highlighted cell
    };
    const Case cases[] = {
        {"focused, active", true, true, true, true},
        {"focused, another application active", true, false, true, false},
        {"not focused", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridRig rig(jobsInTurn(10));
        rig.grid.layoutGrid();
        rig.jobs().moveBy(2);
        rig.host.active = c.active;
        if (c.focused)
            rig.grid.focusIn();
        ASSERT_TRUE(rig.grid.keyPressed(board::DBGrid::Key::Right, false));
        const Picture pic(rig);
        const board::Rect cell = rig.grid.cellRect(1, 2);
        const int highlight = pic.painter.count(cell, roleColour(board::HighlightRole));
        EXPECT_EQ(highlight > cell.width * cell.height / 2, c.highlighted) << highlight << " highlighted pixels";
        // The dotted ring just inside the highlighted cell, in the highlight's
        // text colour (a cell that is not highlighted has no ring to look for:
        // its background is the same white).
        if (c.highlighted) {
            const board::Rect ringTop{cell.left + 1, cell.top + 1, cell.width - 2, 1};
            const int dots = pic.painter.count(ringTop, roleColour(board::HighlightTextRole));
            EXPECT_EQ(dots > 0, c.frame) << dots << " dots";
        }
        // Only the current cell is highlighted.
        EXPECT_EQ(pic.painter.count(rig.grid.cellRect(0, 2), roleColour(board::HighlightRole)), 0);
        EXPECT_EQ(pic.painter.count(rig.grid.cellRect(1, 1), roleColour(board::HighlightRole)), 0);
    }
}

TEST(DBGridPaint, LampsShowTheirFieldsState)
{
    const std::vector<JobLamps> lamps = {{true, std::nullopt}, {false, true}, {std::nullopt, false}};
    GridRig rig(jobsInTurn(3, lamps));
    rig.grid.layoutGrid();
    const Picture pic(rig);
    const auto lampAt = [&](int column, int row) {
        const board::Rect cell = rig.grid.cellRect(column, row);
        // The lamp's middle, left in the cell and centred in its height.
        return pic.painter.pixel(cell.left + 2 + 7, cell.top + cell.height / 2 - 8 + 7);
    };
    const std::uint32_t green = rig.images.image(1).pixel(7, 7), red = rig.images.image(0).pixel(7, 7);
    ASSERT_NE(green, red);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const JobLamps& l = lamps[static_cast<std::size_t>(row)];
        EXPECT_EQ(lampAt(kTcColumn, row), l.tc.value_or(false) ? green : red);
        EXPECT_EQ(lampAt(kIncyColumn, row), l.incy.value_or(false) ? green : red);
        // A lamp cell draws no text.
        EXPECT_TRUE(textsIn(pic.painter, rig.grid.cellRect(kTcColumn, row)).empty());
    }
}

TEST(DBGridPaint, DatesInTheHostsFormatAndTheHooksFont)
{
    GridRig rig(jobsInTurn(4));
    rig.grid.layoutGrid();
    // The hook strikes out and colours the second job only.
    const board::Rgb red{200, 0, 0};
    engine::Field* orderNo = rig.jobs().findField("OrderNo");
    ASSERT_TRUE(orderNo);
    rig.setCalcCellColors([&](engine::Field*, int, bool, board::DBGrid::CellFont& font, board::Rgb&) {
        if (orderNo->asString() == orderNoOf(1)) {
            font.font.strikeOut = true;
            font.color = red;
        }
    });
    const Picture pic(rig);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const auto due = textsIn(pic.painter, rig.grid.cellRect(kDueColumn, row));
        ASSERT_EQ(due.size(), 1u);
        // jobsInTurn: job i is due i + 1 days after the tests' day, 2024-01-15.
        EXPECT_EQ(due[0].utf8, std::to_string(16 + row) + "/1/2024");
        const auto order = textsIn(pic.painter, rig.grid.cellRect(kOrderColumn, row));
        ASSERT_EQ(order.size(), 1u);
        EXPECT_EQ(order[0].utf8, orderNoOf(static_cast<std::size_t>(row)));
        EXPECT_EQ(order[0].font.strikeOut, row == 1);
        EXPECT_EQ(order[0].colour, row == 1 ? red : board::systemColour(board::WindowTextRole));
        EXPECT_EQ(order[0].font.family, kDataFont.family);
    }
}

TEST(DBGridPaint, TitlesTooWideForTheirCellsAreCut)
{
    GridRig rig(jobsInTurn(2), {300, 300});
    rig.grid.layoutGrid();
    const Picture pic(rig);
    int cut = 0;
    for (int column = 0; column < rig.grid.columnCount(); ++column) {
        const board::Rect cell = rig.grid.cellRect(column, -1);
        const auto titles = textsIn(pic.painter, cell);
        ASSERT_EQ(titles.size(), 1u) << "column " << column;
        const std::string& text = titles[0].utf8;
        EXPECT_LE(rig.metrics.advance(kTitleFont, text), cell.width) << text;
        if (text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0)
            ++cut;
        EXPECT_EQ(titles[0].align, board::Painter::TextAlign::TopCentre);
    }
    EXPECT_GT(cut, 0) << "at 300 pixels some title must be cut";
}

TEST(DBGridPaint, AFailingCellIsInThePictureAndLeavesTheCurrentRowAndTheRestOfThePicture)
{
    // The inscriptions live in the memo file; without it they cannot be read.
    std::vector<std::string> columns = gridColumns();
    columns.push_back("Inscription\t20\tInscription\tF");
    GridRig rig(jobsInTurn(5), {1400, 995}, columns);
    rig.grid.layoutGrid();
    const int inscription = rig.grid.columnCount() - 1;
    rig.jobs().moveBy(3);
    const int recNo = rig.jobs().recNo();
    std::filesystem::remove(rig.files.dataFolder() + "/OrderHead.MB");
    rig.reads.push();

    int told = 0;
    rig.grid.setOnPaintDone([&] { ++told; });
    const Picture pic(rig);
    EXPECT_EQ(told, 0) << "told only once the host has finished the picture";
    rig.grid.paintEnded();
    rig.grid.paintEnded();
    EXPECT_EQ(told, 1);
    ASSERT_TRUE(rig.grid.picture()->failure);
    EXPECT_EQ(rig.grid.picture()->failure->cause, "paint");
    EXPECT_NE(rig.grid.picture()->failure->identity.find("OrderHead.MB"), std::string::npos)
        << rig.grid.picture()->failure->identity;

    // The fields read the table's current job again, not the last row made.
    EXPECT_EQ(rig.jobs().recNo(), recNo);
    EXPECT_EQ(rig.jobs().findField("OrderNo")->asString(), orderNoOf(3));
    EXPECT_EQ(pic.painter.clipDepth(), 0);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_TRUE(textsIn(pic.painter, rig.grid.cellRect(inscription, row)).empty());
        EXPECT_EQ(textsIn(pic.painter, rig.grid.cellRect(kNameColumn, row)).size(), 1u) << "the rest is drawn";
    }

    // Once the file is back, the next picture is whole.
    rig.files.writeJobs(jobsInTurn(5));
    rig.jobs().refresh();
    EXPECT_FALSE(rig.grid.picture()->failure);
}

TEST(DBGridPaint, NoPaintOfRowsBeforeTheLayoutIsToldNothing)
{
    testsupport::FixedMetrics metrics;
    FakeHost host;
    board::DBGrid grid(host, metrics);
    int told = 0;
    grid.setOnPaintDone([&] { ++told; });
    testsupport::RasterPainter painter(host.size.width, host.size.height, metrics);
    grid.paint(painter);
    grid.paintEnded();
    EXPECT_EQ(told, 0);
    // The frame and the empty client area are there all the same.
    EXPECT_EQ(painter.pixel(0, 0), roleColour(board::BtnShadowRole));
    EXPECT_EQ(painter.pixel(100, 100), roleColour(board::WindowRole));
    EXPECT_EQ(painter.clipDepth(), 0);
}

} // namespace

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::vector<std::string> cellsOf(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find('\t', start)) != std::string::npos; start = end + 1)
        cells.push_back(line.substr(start, end - start));
    cells.push_back(line.substr(start));
    return cells;
}

} // namespace

// The transcript tells each row's cells as they were drawn: their text, the
// lamps' states, the colours and the struck font of the colour hook.
TEST(DBGridPaint, TheTranscriptTellsWhatEachRowShowed)
{
    const std::vector<JobLamps> lamps = {{true, false}, {false, true}, {std::nullopt, true}};
    GridRig rig(jobsInTurn(3, lamps));
    rig.grid.layoutGrid();
    const board::Rgb red{200, 0, 0};
    engine::Field* orderNo = rig.jobs().findField("OrderNo");
    ASSERT_TRUE(orderNo);
    rig.setCalcCellColors([&](engine::Field*, int, bool, board::DBGrid::CellFont& font, board::Rgb& brush) {
        if (orderNo->asString() == orderNoOf(1)) {
            font.font.strikeOut = true;
            font.color = red;
            brush = {1, 2, 3};
        }
    });
    const Picture pic(rig);
    const std::vector<std::string> lines = linesOf(board::rowsTranscript(rig.grid));
    ASSERT_EQ(lines.size(), 3u);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const std::vector<std::string> cells = cellsOf(lines[static_cast<std::size_t>(row)]);
        ASSERT_EQ(static_cast<int>(cells.size()), rig.grid.columnCount());
        const std::string colours = row == 1 ? " [#c80000 on #010203 bold struck]" : " [#000000 on #ffffff bold]";
        EXPECT_EQ(cells[kOrderColumn], orderNoOf(static_cast<std::size_t>(row)) + colours);
        const auto due = textsIn(pic.painter, rig.grid.cellRect(kDueColumn, row));
        ASSERT_EQ(due.size(), 1u);
        EXPECT_EQ(cells[kDueColumn], due[0].utf8 + colours);
        const JobLamps& l = lamps[static_cast<std::size_t>(row)];
        EXPECT_EQ(cells[kTcColumn], std::string(l.tc.value_or(false) ? "(lit)" : "(unlit)") + colours);
        EXPECT_EQ(cells[kIncyColumn], std::string(l.incy.value_or(false) ? "(lit)" : "(unlit)") + colours);
    }
}
