/*
 * Gathers the costs of the sibling programs and of the tick for one table size. The job database
 * is written first, because `jobdb jobs` and the ticks both find it through the alias file; the
 * dump works on the caller's table instead. A program that exits with a non-zero status adds to
 * the problem text and leaves its medians unset while the later measurements go on. An exception
 * ends the rest but keeps what was already measured.
 */
#include "ProgramBench.h"

#include "ChildProcess.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace bench {

namespace {

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    // With an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    return v[v.size() / 2];
}

void measureDump(const std::string& table, ProgramCosts& costs)
{
    const std::string jobdb = ownFolder() + "/jobdb";
    const std::string pxPrint = ownFolder() + "/pxlib_print";
    // Without pxlib_print the vectors px and ratio stay empty, and their medians come out as -1.
    const bool withPx = std::filesystem::exists(pxPrint);
    std::vector<double> dump, px, ratio;
    // A warm-up of each, then the two in turn, so that a drift of the
    // machine's speed touches both alike.
    runChild({jobdb, "dump", table}, "/dev/null");
    if (withPx)
        runChild({pxPrint, table}, "/dev/null");
    for (int i = 0; i < 5; ++i) {
        const ChildRun a = runChild({jobdb, "dump", table}, "/dev/null");
        if (a.exitStatus != 0) {
            costs.problem += "jobdb dump failed (status " + std::to_string(a.exitStatus) + "); ";
            return;
        }
        dump.push_back(a.wallMs);
        if (!withPx)
            continue;
        const ChildRun b = runChild({pxPrint, table}, "/dev/null");
        if (b.exitStatus != 0) {
            costs.problem += "pxlib_print failed; ";
            return;
        }
        px.push_back(b.wallMs);
        // Divided within the pair, before any median: 500 ms against 100 ms gives 5.
        ratio.push_back(b.wallMs / a.wallMs);
    }
    costs.pairs = static_cast<int>(dump.size());
    costs.dumpMs = median(dump);
    costs.pxPrintMs = median(px);
    costs.pxOverDump = median(ratio);
}

void measureJobs(const std::string& config, ProgramCosts& costs)
{
    const std::string jobdb = ownFolder() + "/jobdb";
    std::vector<double> ms;
    for (int i = 0; i < 3; ++i) {
        // The command line names no database; the child is pointed to the folder holding
        // jobboard/aliases.ini by its environment.
        const ChildRun run = runChild({jobdb, "jobs"}, "/dev/null", {{"XDG_CONFIG_HOME", config}});
        if (run.exitStatus != 0) {
            costs.problem += "jobdb jobs failed (status " + std::to_string(run.exitStatus) + "); ";
            return;
        }
        costs.jobsPeakKiB = std::max(costs.jobsPeakKiB, run.peakKiB);
        ms.push_back(run.wallMs);
    }
    costs.jobsMs = median(ms);
}

} // namespace

ProgramCosts measurePrograms(const std::string& table, const std::string& work, std::size_t rows)
{
    ProgramCosts costs;
    const std::string folder = work + "/db" + std::to_string(rows);
    const std::string config = folder + "-config";
    const std::string aliasFile = config + "/jobboard/aliases.ini";
    try {
        writeJobDatabase(folder, rows, aliasFile);
        measureDump(table, costs);
        measureJobs(config, costs);
        const TickCosts ticks = measureTicks(aliasFile);
        costs.tick = ticks.quiet;
        costs.wholeTick = ticks.whole;
    } catch (const std::exception& e) {
        costs.problem += e.what();
    }
    return costs;
}

} // namespace bench
