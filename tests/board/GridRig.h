#pragma once

// The data-aware grid on its own, without a window system: a host whose
// size and activity the test sets, metrics known in advance, the lamp
// controls the job table names, and the data module reading a test's jobs.

#include "BoardJobs.h"
#include "DBGrid.h"
#include "FixedMetrics.h"
#include "GridHost.h"
#include "InlineGridReads.h"
#include "LampControl.h"
#include "LampImages.h"

#include <string>
#include <vector>

namespace boardtest {

class FakeHost final : public board::GridHost {
public:
    board::Size size{1400, 995};
    bool created = true;
    bool active = true;
    int invalidations = 0;
    int repaints = 0;

    board::Size gridSize() const override { return size; }
    void invalidate() override { ++invalidations; }
    void repaintNow() override { ++repaints; }
    bool windowCreated() const override { return created; }
    bool windowActive() const override { return active; }
    std::string shortDate(std::int64_t year, unsigned month, unsigned day) const override
    {
        return std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year);
    }
};

// A few of the job table's columns: text, a date and both kinds of lamp.
inline std::vector<std::string> gridColumns()
{
    return {"OrderNo\t8\tOrder\tF", "Name\t24\tName\tF", "DueDate\t10\tDue Date\tF", "TcReceived\t4\tTc\tF",
            "Incy\t4\tIncy\tF"};
}
inline constexpr int kOrderColumn = 0;
inline constexpr int kNameColumn = 1;
inline constexpr int kDueColumn = 2;
inline constexpr int kTcColumn = 3;
inline constexpr int kIncyColumn = 4;

inline const board::FontSpec kDataFont{"Tahoma", 24, true};
inline const board::FontSpec kTitleFont{"MS Sans Serif", 20, true};

struct GridRig {
    explicit GridRig(const std::vector<Row>& jobs, board::Size size = {1400, 995},
                     std::vector<std::string> columns = gridColumns())
        : files(jobs)
        , module(files.settings())
        , grid(host, metrics)
        , reads(grid)
    {
        host.size = size;
        for (auto* lamp : {&tc, &invoiced, &incy})
            lamp->images = &images;
        grid.setLampImages(&images);
        grid.setSelected(columns);
        grid.setDataFont(kDataFont);
        grid.setTitleFont(kTitleFont);
        board::PictureMaker& maker = reads.maker();
        maker.setSelected(std::move(columns));
        maker.setDataFont(kDataFont);
        maker.setShortDate([this](std::int64_t year, unsigned month, unsigned day) {
            return host.shortDate(year, month, day);
        });
        maker.setFindControl([this](const std::string& name) -> board::LampControl* {
            for (auto* lamp : {&tc, &invoiced, &incy})
                if (lamp->name() == name)
                    return lamp;
            return nullptr;
        });
        reads.setDataSource(&module.JobsDS);
    }
    // The colour hook, and a picture made with it.
    void setCalcCellColors(board::CalcCellColors hook)
    {
        reads.maker().setCalcCellColors(std::move(hook));
        reads.push();
    }

    engine::Table& jobs() { return module.JobsTable; }

    JobFiles files;
    jobdata::TJobsDM module;
    testsupport::FixedMetrics metrics;
    FakeHost host;
    board::LampImages images;
    board::LampControl tc{"wwCheckBox1"};
    board::LampControl invoiced{"wwCheckBox2"};
    board::LampControl incy{"IncyCB"};
    board::DBGrid grid;
    testsupport::InlineGridReads reads;
};

} // namespace boardtest
