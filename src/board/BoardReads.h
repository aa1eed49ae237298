#pragma once

// The board's reads of the job data, written once: the board's show and tick,
// `jobdb board` and the tick bench all go through here.

#include <functional>

namespace engine {
class Table;
}

namespace board {

// The band steps of a show: the five texts reset to "clNone", then looked up
// in the options table as it was last read. Returns how many were found.
int resetAndLoadBands(engine::Table& optionsTable);

// The order table filtered to the jobs the board lists: active, not invoiced.
void listActiveJobs(engine::Table& jobsTable);

// A tick's reads, in the board's order: the band colours read again, then
// `between` (what the board does on screen between its two reads), then the
// order table refreshed. A step that throws ends the tick there.
void tickReads(engine::Table& optionsTable, engine::Table& jobsTable, const std::function<void()>& between = {});
// Its two reads on their own, for a board that runs them elsewhere than its
// steps on screen.
void tickBandReads(engine::Table& optionsTable);
void tickTableReads(engine::Table& jobsTable);

} // namespace board
