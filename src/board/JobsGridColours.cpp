/*
 * Decides how the listed jobs look at one moment and gathers them into a picture. Cell colours and
 * row facts both come from colourRule with the same due date, time and band texts, so a row's band
 * agrees with the colours of its cells. The picture function hands these rules, the column list
 * and the lamps to a PictureMaker, then asks it for the whole list.
 */
#include "JobsGridColours.h"

#include "Clock.h"
#include "Field.h"
#include "JobsDM.h"
#include "LampControl.h"
#include "PictureMaker.h"

namespace board {

std::vector<std::string> jobsGridColumns()
{
    return {
        "Task\t12\tTask\tF",
        "Name\t24\tName\tF",
        "DueDate\t10\tDue Date\tF",
        "LocationABV\t8\tLocation\tF",
        "GraveNo\t5\tG. No\tF",
        "Section\t23\tSection\tF",
        "TcReceived\t4\tTc\tF",
        "Incy\t4\tIncy\tF",
    };
}

void colourJobCell(const engine::Field* due, engine::DateTime now, const BandColourTexts& bands, CellFont& font)
{
    const RuleOutcome rule = colourRule(due ? due->asDateTime() : engine::DateTime(), now, bands);
    // Strike-out is only ever switched on, and the colour is set only from band 1 up; otherwise
    // the caller's font stays as it came.
    if (rule.strikeOut)
        font.font.strikeOut = true;
    if (rule.band > 0)
        font.color = colourOf(rule.colour);
}

void describeJobRow(const engine::Field* due, engine::DateTime now, const BandColourTexts& bands, PictureRow& row)
{
    row.dueDate = due && !due->isNull() ? due->asString() : std::string();
    const RuleOutcome rule = colourRule(due ? due->asDateTime() : engine::DateTime(), now, bands);
    row.band = rule.band;
    row.overdue = rule.strikeOut;
}

namespace {

// Answers one fixed time, so the maker's clock agrees with the `now` given to the colour rule.
class FixedClock final : public Clock {
public:
    explicit FixedClock(engine::DateTime at) : m_at(at) {}
    engine::DateTime now() const override { return m_at; }

private:
    engine::DateTime m_at;
};

} // namespace

BoardPicture listedJobsPicture(jobdata::TJobsDM& module, engine::DateTime now, bool& stale)
{
    // The maker is given pointers to this clock and to the lamps, so they are declared before it
    // and outlive it.
    const FixedClock clock(now);
    LampControl lamps[] = {LampControl(kLampControlNames[0]), LampControl(kLampControlNames[1]),
                           LampControl(kLampControlNames[2])};
    const engine::Field* due = &module.JobsTableField("DueDate");
    PictureMaker maker;
    maker.setSelected(jobsGridColumns());
    maker.setDataFont({"Tahoma", 24, true});
    maker.setClock(&clock);
    maker.setFindControl([&lamps](const std::string& name) -> LampControl* {
        for (LampControl& lamp : lamps)
            if (lamp.name() == name)
                return &lamp;
        return nullptr;
    });
    maker.setCalcCellColors([due, now](engine::Field*, int, bool, CellFont& font, Rgb&) {
        colourJobCell(due, now, BandColours, font);
    });
    maker.setDescribeRow([due, now](PictureRow& row) { describeJobRow(due, now, BandColours, row); });
    maker.setDataSource(&module.JobsDS);
    return maker.wholeList(stale);
}

} // namespace board
