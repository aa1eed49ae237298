// The board's job data over a folder in memory: OrderHead.DB opened from one
// image with the job fields and the board's filter, then another image put in
// its place (a writer's update or a restructure) and the table refreshed, as
// a tick does. The input is the two .DB images (see FuzzInput.h); the memo,
// index and Options files are the demo database's. Every row and field is
// read after the open and after the refresh, whether the refresh failed or not.
#include "EngineError.h"
#include "FuzzBoardTables.h"
#include "FuzzInput.h"
#include "JobsDM.h"
#include "MemoryOpener.h"
#include "ParadoxError.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The alias has to name a real folder; the tables themselves come from memory.
struct Setup {
    fs::path root;
    std::string aliasFile;
    std::string dataFolder;
    testsupport::MemoryOpener demo;

    Setup()
    {
        char name[] = "/tmp/jobboard-fuzz-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        root = name;
        dataFolder = (root / "data").string();
        fs::create_directories(dataFolder);
        aliasFile = (root / "aliases.ini").string();
        std::ofstream(aliasFile) << "[TarrowData]\nDriver=PARADOX\nPath=" << dataFolder << "\n";
        for (const auto& [ext, bytes] : fuzzing::demoOrderTable())
            demo.files[dataFolder + "/OrderHead" + ext] = bytes;
        for (const auto& [ext, bytes] : fuzzing::demoOptionsTable())
            demo.files[dataFolder + "/Options" + ext] = bytes;
    }
    ~Setup()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

const Setup& setup()
{
    static const Setup made;
    return made;
}

void readEveryRow(engine::Table& table)
{
    try {
        for (table.first(); !table.eof(); table.next())
            for (const auto& field : table.fields())
                (void)field->asString();
    } catch (const engine::EngineError&) {
    } catch (const paradox::ParadoxError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzzing::TwoFiles input = fuzzing::splitInput(data, size);
    if (!input.split)
        return 0;
    const Setup& s = setup();
    testsupport::MemoryOpener folder = s.demo;
    auto& orders = folder.files[s.dataFolder + "/OrderHead.DB"];
    orders.assign(input.first.begin(), input.first.end());

    jobdata::DataModuleSettings settings;
    settings.aliasFiles = std::vector<std::string>{s.aliasFile};
    settings.opener = &folder;
    settings.readOptions = {&folder, 2, std::chrono::milliseconds(0), [](std::chrono::milliseconds) {}};
    std::optional<jobdata::TJobsDM> jobs;
    try {
        jobs.emplace(settings);
    } catch (const engine::EngineError&) {
        return 0;
    }
    engine::Table& table = jobs->JobsTable;
    table.setFilter("(Active) AND NOT(Invoiced)");
    table.setFiltered(true);
    readEveryRow(table);

    orders.assign(input.second.begin(), input.second.end());
    try {
        table.refresh();
    } catch (const engine::EngineError&) {
    }
    readEveryRow(table);
    return 0;
}
