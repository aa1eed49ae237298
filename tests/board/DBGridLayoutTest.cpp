// The grid's layout without a window system: how many rows fit, where the
// cells lie, the table's window kept to the rows shown, and a layout again
// on a new size.

#include "GridRig.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace boardtest;

namespace {

constexpr std::size_t kJobs = 80;

TEST(DBGridLayout, RowsFitTheClientArea)
{
    struct Case {
        const char* name;
        int titlePixels;
        int dataPixels;
        int gridHeight;
        int titleRow; // line height + 4
        int dataRow;  // line height + 3
        int rows;     // (client height - title row) div (data row + 1 line), at least 1
    };
    // FixedMetrics: a line is the pixel height and a fifth.
    const Case cases[] = {
        {"designed height", 20, 24, 995, 28, 31, 30},        // (991 - 28) div 32
        {"maximised at 1920 x 1080", 20, 24, 1062, 28, 31, 32}, // (1058 - 28) div 32
        {"large fonts", 40, 36, 1062, 52, 46, 21},           // (1058 - 52) div 47
        {"room for one row", 20, 24, 72, 28, 31, 1},
        {"short of one row: still one", 20, 24, 60, 28, 31, 1},
        {"shorter than the title: still one", 20, 24, 20, 28, 31, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridRig rig(jobsInTurn(kJobs), {1400, c.gridHeight});
        rig.grid.setTitleFont({"MS Sans Serif", c.titlePixels, true});
        rig.grid.setDataFont({"Tahoma", c.dataPixels, true});
        rig.grid.layoutGrid();
        EXPECT_EQ(rig.grid.titleRowHeight(), c.titleRow);
        EXPECT_EQ(rig.grid.dataRowHeight(), c.dataRow);
        EXPECT_EQ(rig.grid.visibleRows(), c.rows);
        EXPECT_EQ(rig.jobs().windowSize(), c.rows);
        EXPECT_EQ(rig.jobs().windowCount(), c.rows);

        const board::Rect client = rig.grid.clientRect();
        EXPECT_EQ(client, (board::Rect{2, 2, 1396, c.gridHeight - 4}));
        const board::Rect last = rig.grid.cellRect(0, c.rows - 1);
        EXPECT_EQ(last.height, c.dataRow);
        if (client.height >= c.titleRow + c.dataRow + 1) {
            // Every row shown lies whole in the client area, and one more would not.
            EXPECT_LE(last.bottom(), client.bottom());
            EXPECT_GT(rig.grid.cellRect(0, c.rows).bottom(), client.bottom());
        }
        // The columns and the line after each cover the client width but its last pixel.
        const std::vector<int> widths = rig.grid.columnWidths();
        ASSERT_EQ(widths.size(), gridColumns().size());
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0) + static_cast<int>(widths.size()), client.width - 1);
    }
}

TEST(DBGridLayout, ANewSizeLaysTheRowsOutAgain)
{
    GridRig rig(jobsInTurn(kJobs));
    rig.grid.layoutGrid();
    ASSERT_EQ(rig.grid.visibleRows(), 30);
    rig.host.size.height += 2 * (31 + 1);
    rig.grid.resized();
    EXPECT_EQ(rig.grid.visibleRows(), 32);
    EXPECT_EQ(rig.jobs().windowSize(), 32);
    // Wider: the columns share the new width.
    rig.host.size.width = 1942;
    rig.grid.resized();
    const std::vector<int> widths = rig.grid.columnWidths();
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0) + static_cast<int>(widths.size()), 1942 - 4 - 1);
}

TEST(DBGridLayout, TheTableOpeningBeforeTheWindowExistsWaitsForTheLayout)
{
    testsupport::FixedMetrics metrics;
    FakeHost host;
    host.created = false;
    JobFiles files(jobsInTurn(kJobs));
    jobdata::TJobsDM module(files.settings());
    board::DBGrid grid(host, metrics);
    grid.setSelected(gridColumns());
    grid.setDataFont(kDataFont);
    grid.setTitleFont(kTitleFont);
    testsupport::InlineGridReads reads(grid);
    reads.maker().setSelected(gridColumns());
    const int windowBefore = module.JobsTable.windowSize();
    reads.setDataSource(&module.JobsDS);
    // Bound, but not laid out: the table keeps its window.
    EXPECT_EQ(grid.columnCount(), static_cast<int>(gridColumns().size()));
    EXPECT_EQ(module.JobsTable.windowSize(), windowBefore);
    host.created = true;
    grid.layoutGrid();
    EXPECT_EQ(grid.visibleRows(), 30);
    EXPECT_EQ(module.JobsTable.windowSize(), 30);
}

TEST(DBGridLayout, ColumnsNamingNoFieldAreDropped)
{
    GridRig rig(jobsInTurn(3), {1400, 995}, {"OrderNo\t8\tOrder\tF", "NoSuchField\t9\tNothing\tF", "Name\t24\tName\tF"});
    rig.grid.layoutGrid();
    EXPECT_EQ(rig.grid.columnCount(), 2);
    ASSERT_EQ(rig.grid.selected().size(), 2u);
    EXPECT_EQ(rig.grid.selected()[0].substr(0, 8), "OrderNo\t");
    EXPECT_EQ(rig.grid.selected()[1].substr(0, 5), "Name\t");
}

} // namespace
