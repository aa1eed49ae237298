#pragma once

// One tick of the job data module as the board runs it, over tables that do
// not change: what it opens and lists, and what the process reads for it.

#include <string>

namespace bench {

struct TickCost {
    int optionsOpens = -1; // opens of Options.DB
    int orderOpens = -1;   // opens of OrderHead.DB
    int otherOpens = -1;   // opens of any other file (index files)
    int listings = -1;     // listings of the data folder
    long long rchar = -1;     // bytes read through read calls (/proc/self/io rchar)
    long long readBytes = -1; // bytes fetched from the storage layer (read_bytes)
    double ms = 0;
};

// Writes a job database into `folder`: OrderHead with `rows` generated jobs,
// the demo Options table, and an alias file naming the folder at
// `aliasFile`. Runs in a child process, so that the rows it builds leave no
// trace in this process's memory.
void writeJobDatabase(const std::string& folder, std::size_t rows, const std::string& aliasFile);

// What an unchanged tick costs: one whose look at the files finds them as
// they were (`quiet`, the most any such tick read), and the one that still
// reads the order table whole (`whole`, every FullReadEvery-th).
struct TickCosts {
    TickCost quiet;
    TickCost whole;
};

// Opens the database as the board's start-up and first show do, then runs
// and measures ticks until it has seen both kinds.
TickCosts measureTicks(const std::string& aliasFile);

} // namespace bench
