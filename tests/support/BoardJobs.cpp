/*
 * Builds order rows for board tests and puts them behind a data module. The rows start as
 * generated demo jobs; jobsInTurn then overwrites, through setField, the fields a test relies on.
 * JobFiles writes such rows to a job folder, and ModuleRig opens a data module with that folder's
 * settings.
 */
#include "BoardJobs.h"

#include "DemoDatabase.h"
#include "TestDay.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace boardtest {

void setField(Row& row, const std::string& field, paradox::Value value)
{
    // Built on the first call only. The column's place in this layout is used as the index into
    // row, so row must follow the same column order.
    static const paradox::writer::TableSpec layout = demo::orderTableSpec();
    const auto it = std::find_if(layout.columns.begin(), layout.columns.end(),
                                 [&](const paradox::writer::ColumnSpec& c) { return c.name == field; });
    if (it == layout.columns.end())
        throw std::invalid_argument("no job field " + field);
    row.at(static_cast<std::size_t>(it - layout.columns.begin())) = std::move(value);
}

std::string orderNoOf(std::size_t i)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "TM%05zu", i + 1);
    return buf;
}

std::vector<Row> jobsInTurn(std::size_t n, const std::vector<JobLamps>& lamps)
{
    std::vector<Row> rows = demo::generatedJobs(n, testsupport::kTestDay, 20240115u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        setField(r, "OrderNo", orderNoOf(i));
        setField(r, "Active", true);
        setField(r, "Invoiced", false);
        setField(r, "Task", std::string("Vase"));
        setField(r, "DueDate", paradox::Date{testsupport::kTestDay + 1 + static_cast<std::int32_t>(i)});
        // Jobs past the end of lamps keep the generator's lamps, while a given entry with an unset
        // lamp writes a blank over them.
        if (i < lamps.size()) {
            setField(r, "TcReceived", lamps[i].tc ? paradox::Value(*lamps[i].tc) : paradox::Value(paradox::Blank{}));
            setField(r, "Incy", lamps[i].incy ? paradox::Value(*lamps[i].incy) : paradox::Value(paradox::Blank{}));
        }
    }
    return rows;
}

JobFiles::JobFiles(const std::vector<Row>& jobs)
{
    writeJobs(jobs);
    writeDemoOptions();
}

// m_files is declared before m_module, so the tables are written before the module gets its
// settings, and the folder outlives the module.
ModuleRig::ModuleRig(const std::vector<Row>& jobs)
    : m_files(jobs)
    , m_module(std::make_unique<jobdata::TJobsDM>(m_files.settings()))
{
}

ModuleRig::~ModuleRig() = default;

} // namespace boardtest
