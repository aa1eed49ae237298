#pragma once

// The costs seen from outside a program or a tick: `jobdb dump` against
// pxlib printing the same table (whole processes, run in turn), the peak
// memory of `jobdb jobs`, and one tick of the job data module.

#include "DataTick.h"

#include <string>

namespace bench {

struct ProgramCosts {
    int pairs = 0;           // dump / pxlib runs taken in turn
    double dumpMs = -1;      // median wall time of `jobdb dump TABLE > /dev/null`
    double pxPrintMs = -1;   // median of pxlib_print on the same table
    double pxOverDump = -1;  // median over the pairs of pxlib's time / the dump's
    long jobsPeakKiB = -1;   // `jobdb jobs`: the largest peak of its runs
    double jobsMs = -1;
    TickCost tick;           // an unchanged tick that reads no table whole
    TickCost wholeTick;      // the unchanged tick that does (every FullReadEvery-th)
    std::string problem;     // what could not be measured, if anything
};

// `table` is the .DB to dump; the job database of `rows` jobs is written
// under `work`.
ProgramCosts measurePrograms(const std::string& table, const std::string& work, std::size_t rows);

} // namespace bench
