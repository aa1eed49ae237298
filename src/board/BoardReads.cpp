/*
 * Runs the table reads behind a show and a tick of the board, fixing their order and leaving
 * failures to the caller.
 */
#include "BoardReads.h"

#include "BandColours.h"
#include "JobSchema.h"
#include "Table.h"

#include <string>

namespace board {

int resetAndLoadBands(engine::Table& optionsTable)
{
    // Reset first: the load skips bands without a row, which would otherwise keep texts from an
    // earlier show.
    BandColours.resetAll("clNone");
    return LoadBandColours(optionsTable);
}

void listActiveJobs(engine::Table& jobsTable)
{
    jobsTable.setFilter(std::string(jobdata::kActiveJobsFilter));
    jobsTable.setFiltered(true);
}

void tickBandReads(engine::Table& optionsTable)
{
    ReloadBandColours(optionsTable);
}

void tickTableReads(engine::Table& jobsTable)
{
    jobsTable.refresh();
}

void tickReads(engine::Table& optionsTable, engine::Table& jobsTable, const std::function<void()>& between)
{
    tickBandReads(optionsTable);
    if (between)
        between();
    tickTableReads(jobsTable);
}

} // namespace board
