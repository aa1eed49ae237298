/*
 * Writes a job database to disk and measures what a tick over it costs while nothing changes. The
 * writing is handed to a forked child; the measuring opens the data module through a counting
 * opener, does the reads of the first show, then runs ticks one by one. Around each tick the
 * opener's counts and the counters of /proc/self/io are taken, and the tick is filed under one of
 * two kinds by what the jobs table says of its last refresh.
 */
#include "DataTick.h"

#include "BandColours.h"
#include "BoardReads.h"
#include "ChildProcess.h"
#include "CountingOpener.h"
#include "DemoDatabase.h"
#include "JobsDM.h"
#include "TableWriter.h"
#include "ValueText.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

// A counter of /proc/self/io ("rchar", "read_bytes"); -1 when absent.
long long ioCounter(const std::string& key)
{
    std::ifstream in("/proc/self/io");
    std::string name;
    long long value = 0;
    // Each line is a name with its colon and a number, so the key is compared with the colon
    // added.
    while (in >> name >> value)
        if (name == key + ":")
            return value;
    return -1;
}

void writeDatabaseHere(const std::string& folder, std::size_t rows, const std::string& aliasFile)
{
    // A fixed day, not the clock's, so that the generator gets the same arguments on every run.
    const auto today = static_cast<std::int32_t>(paradox::dayFromCivil(2024, 5, 1));
    std::filesystem::create_directories(folder);
    paradox::writer::writeTable(folder, "OrderHead",
                                paradox::writer::buildTable(demo::orderTableSpec(),
                                                            demo::generatedJobs(rows, today, 20240501)));
    paradox::writer::writeTable(folder, "Options",
                                paradox::writer::buildTable(demo::optionsTableSpec(), demo::demoOptions()));
    std::filesystem::create_directories(std::filesystem::path(aliasFile).parent_path());
    std::ofstream(aliasFile) << "[TarrowData]\nDriver=PARADOX\nPath=" << folder << "\n";
}

} // namespace

void writeJobDatabase(const std::string& folder, std::size_t rows, const std::string& aliasFile)
{
    runForked([&] { writeDatabaseHere(folder, rows, aliasFile); }, "write the job database");
}

namespace {

template <class Tick>
TickCost measureOne(testsupport::CountingOpener& files, const Tick& tick)
{
    files.reset();
    TickCost cost;
    // Reading the counters is itself a read: what one look costs is taken off.
    const long long look = ioCounter("rchar");
    const long long overhead = ioCounter("rchar") - look;
    const long long readBytes = ioCounter("read_bytes");
    const long long rchar = ioCounter("rchar");
    const auto t0 = std::chrono::steady_clock::now();
    tick();
    cost.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Taken before any other counter, so that one look alone lies between the two rchar values:
    // 1,200 before, 5,300 after and an overhead of 100 give 4,000 bytes.
    const long long rcharAfter = ioCounter("rchar");
    if (rchar >= 0)
        cost.rchar = rcharAfter - rchar - overhead;
    if (readBytes >= 0)
        cost.readBytes = ioCounter("read_bytes") - readBytes;
    cost.optionsOpens = files.opensOf("Options.DB");
    cost.orderOpens = files.opensOf("OrderHead.DB");
    cost.otherOpens = files.opens() - cost.optionsOpens - cost.orderOpens;
    cost.listings = files.listings;
    return cost;
}

} // namespace

TickCosts measureTicks(const std::string& aliasFile)
{
    testsupport::CountingOpener files;
    jobdata::DataModuleSettings settings;
    settings.aliasFiles = std::vector<std::string>{aliasFile};
    settings.opener = &files;
    jobdata::TJobsDM dm(settings);
    // The first show: the colours, then the board's filter.
    board::resetAndLoadBands(dm.OptionsTable);
    board::listActiveJobs(dm.JobsTable);
    // The tick's reads of the data, in its order.
    auto tick = [&] { board::tickReads(dm.OptionsTable, dm.JobsTable); };
    TickCosts costs;
    // Stops once both kinds have been seen, or after 40 ticks; a kind that never came keeps its
    // -1s. Without /proc/self/io no tick beats the initial -1, so all 40 run and both stay unset.
    for (int k = 0; k < 40 && (costs.quiet.rchar < 0 || costs.whole.rchar < 0); ++k) {
        const TickCost cost = measureOne(files, tick);
        TickCost& kept = dm.JobsTable.lastRefreshRead() ? costs.whole : costs.quiet;
        if (cost.rchar > kept.rchar)
            kept = cost;
    }
    board::BandColours.release();
    return costs;
}

} // namespace bench
