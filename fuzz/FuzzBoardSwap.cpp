// The board's job data over a folder in memory: OrderHead.DB opened from one
// image with the job fields and the board's filter, then another image put in
// its place (a writer's update or a restructure) and the table refreshed, as
// a tick does. The input is the two .DB images (see FuzzInput.h); the memo,
// index and Options files are the demo database's. Every row and field is
// read after the open and after the refresh, whether the refresh failed or not.
#include "EngineError.h"
#include "FuzzBoardTables.h"
#include "FuzzInput.h"
#include "JobSchema.h"
#include "JobsDM.h"
#include "MemoryOpener.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The alias has to name a real folder; the tables themselves come from memory.
// The data module is made once, over the demo tables, as the board makes it
// at start-up: connection, both tables open. Every input then closes the job
// table and opens it again over its own first image, which binds the fields,
// chooses the index and reads the rows afresh (close forgets everything the
// table held); the options table and the connection stay as they are, since
// no input touches them. Making the whole module per input cost most of an
// execution in allocator and file-system work that never varied.
struct Setup {
    fs::path root;
    std::string dataFolder;
    std::string orderPath;
    testsupport::MemoryOpener folder;
    std::unique_ptr<jobdata::TJobsDM> jobs;

    Setup()
    {
        char name[] = "/tmp/jobboard-fuzz-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        root = name;
        dataFolder = (root / "data").string();
        fs::create_directories(dataFolder);
        const std::string aliasFile = (root / "aliases.ini").string();
        std::ofstream(aliasFile) << "[TarrowData]\nDriver=PARADOX\nPath=" << dataFolder << "\n";
        orderPath = dataFolder + "/OrderHead.DB";
        for (const auto& [ext, bytes] : fuzzing::demoOrderTable())
            folder.files[dataFolder + "/OrderHead" + ext] = bytes;
        for (const auto& [ext, bytes] : fuzzing::demoOptionsTable())
            folder.files[dataFolder + "/Options" + ext] = bytes;

        jobdata::DataModuleSettings settings;
        settings.aliasFiles = std::vector<std::string>{aliasFile};
        settings.opener = &folder;
        settings.readOptions = {&folder, 2, std::chrono::milliseconds(0), [](std::chrono::milliseconds) {}};
        jobs = std::make_unique<jobdata::TJobsDM>(settings); // the demo tables open, or nothing is fuzzed
    }
    ~Setup()
    {
        jobs.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Setup& setup()
{
    static Setup made;
    return made;
}

void readEveryRow(engine::Table& table)
{
    try {
        for (table.first(); !table.eof(); table.next())
            for (const auto& field : table.fields())
                (void)field->asString();
    } catch (const engine::EngineError&) {
        // Every failure of a row read is the engine's: a reader error that
        // got past it would end the run here.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzzing::TwoFiles input = fuzzing::splitInput(data, size);
    if (!input.split)
        return 0;
    Setup& s = setup();
    engine::Table& table = s.jobs->JobsTable;
    table.close();
    auto& orders = s.folder.files[s.orderPath];
    orders.assign(input.first.begin(), input.first.end());
    try {
        table.open();
    } catch (const engine::EngineError&) {
        return 0;
    }
    table.setFilter(std::string(jobdata::kActiveJobsFilter));
    table.setFiltered(true);
    readEveryRow(table);

    orders.assign(input.second.begin(), input.second.end());
    try {
        table.refresh();
    } catch (const engine::EngineError&) {
    }
    readEveryRow(table);
    table.close();
    return 0;
}
