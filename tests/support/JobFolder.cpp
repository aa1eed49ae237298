/*
 * Keeps a job database in a temporary folder on the real file system. The constructor makes the
 * data folder and an alias file naming it; the write methods build tables from the demo specs and
 * pass them all through writeTable. settings hands the alias file to a data module.
 */
#include "JobFolder.h"

#include "DemoDatabase.h"
#include "NativePath.h"

#include <filesystem>

namespace testsupport {

namespace fs = std::filesystem;

using paradox::pathFromUtf8;

// m_temp must stay declared first, since both other paths are derived from it.
JobFolder::JobFolder(const std::string& aliasExtra, const std::string& dataName)
    : m_temp("jobboard-jobs")
    , m_data(m_temp.file(dataName))
    , m_aliasFile(paradox::utf8FromPath(m_temp.path() / "config" / "jobboard" / "aliases.ini"))
{
    fs::create_directories(pathFromUtf8(m_data));
    // aliasExtra follows the Path line directly, so it falls in this section and needs whole
    // lines.
    writeText(m_aliasFile, "[TarrowData]\nDriver=PARADOX\nPath=" + m_data + "\n" + aliasExtra);
}

void JobFolder::writeTable(const std::string& stem, const paradox::writer::TableFiles& files)
{
    paradox::writer::writeTable(m_data, stem, files);
}

void JobFolder::writeJobs(const std::vector<paradox::writer::Row>& jobs)
{
    writeTable("OrderHead", paradox::writer::buildTable(demo::orderTableSpec(), jobs));
}

void JobFolder::writeDemo(std::int32_t today)
{
    writeJobs(demo::demoJobs(today));
    writeDemoOptions();
}

void JobFolder::writeDemoOptions()
{
    writeTable("Options", paradox::writer::buildTable(demo::optionsTableSpec(), demo::demoOptions()));
}

void JobFolder::removeTable(const std::string& stem)
{
    for (const auto& entry : fs::directory_iterator(pathFromUtf8(m_data)))
        if (paradox::utf8FromPath(entry.path().stem()) == stem)
            fs::remove(entry.path());
}

void JobFolder::takeFolderAway()
{
    // The alias file still names the old path, so it leads nowhere until bringFolderBack; the
    // tables survive under the new name.
    fs::rename(pathFromUtf8(m_data), pathFromUtf8(m_data + ".away"));
}

void JobFolder::bringFolderBack()
{
    fs::rename(pathFromUtf8(m_data + ".away"), pathFromUtf8(m_data));
}

jobdata::DataModuleSettings JobFolder::settings() const
{
    jobdata::DataModuleSettings settings;
    settings.aliasFiles = std::vector<std::string>{m_aliasFile};
    settings.readOptions.sleep = [](std::chrono::milliseconds) {};
    settings.opener = opener;
    return settings;
}

} // namespace testsupport
