#pragma once

#include "TempFolder.h"
#include "TestDay.h"

#include "JobsDM.h"
#include "TableWriter.h"

#include <string>
#include <vector>

namespace testsupport {

// Added to an alias's section by tests of what a whole read of a table finds:
// every refresh reads the table whole, as a change that moves no header byte
// (an edit in place) is otherwise seen only within the alias's FullReadEvery.
inline constexpr const char* kReadWholeEveryRefresh = "FullReadEvery=1\n";

// A job database on disk as the board finds it: a data folder and, beside
// it, an alias file naming that folder TarrowData, both in a temporary
// folder of their own. The folder starts empty; tables are written into it
// with our writer.
class JobFolder {
public:
    // `aliasExtra` is added to the alias's section (e.g. "USER NAME=FRED\n");
    // `dataName` (UTF-8) names the data folder.
    explicit JobFolder(const std::string& aliasExtra = "", const std::string& dataName = "jobs");

    const std::string& dataFolder() const { return m_data; }
    const std::string& aliasFile() const { return m_aliasFile; }
    const TempFolder& temp() const { return m_temp; }

    // Writes dataFolder/stem + each extension, replacing what was there.
    void writeTable(const std::string& stem, const paradox::writer::TableFiles& files);
    // The order table with these jobs; the demo jobs and options of `today`;
    // the demo options alone.
    void writeJobs(const std::vector<paradox::writer::Row>& jobs);
    void writeDemo(std::int32_t today = kTestDay);
    void writeDemoOptions();
    // Removes every file of a table (e.g. "Options": .DB and .PX).
    void removeTable(const std::string& stem);
    // Renames the data folder away, and back.
    void takeFolderAway();
    void bringFolderBack();

    // Settings for the data module: this alias file, and reads that never
    // sleep between attempts.
    jobdata::DataModuleSettings settings() const;
    // What the data module reads through; the file system when unset.
    const paradox::SourceOpener* opener = nullptr;

private:
    TempFolder m_temp;
    std::string m_data;
    std::string m_aliasFile;
};

} // namespace testsupport
