/*
 * Opens the job database and reports its alias, folder and tables, either through the configured
 * alias files or, with --folder, as if the alias already named another folder. In the second case
 * the text of the last alias file is edited in memory and written to a temporary file, and a copy
 * of the settings is pointed at that, so the real file stays untouched. Both ways end in
 * runOnJobDatabase() with the same checkText().
 */
#include "Commands.h"

#include "AliasFileEdit.h"
#include "Arguments.h"

#include "AliasConfig.h"
#include "JobSchema.h"
#include "NativePath.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace jobdb {

namespace {

namespace fs = std::filesystem;

std::string checkText(jobdata::TJobsDM& dm)
{
    std::string text;
    text += "alias\t" + dm.JobsData.aliasName() + "\t" + dm.JobsData.alias().file + "\n";
    text += "folder\t" + dm.JobsData.folder() + "\n";
    const auto* index = dm.JobsTable.index();
    std::string fields;
    // The fields of an index over A and B are shown as "A;B".
    for (const auto& f : index->fields)
        fields += (fields.empty() ? "" : ";") + f;
    text += "table\t" + dm.JobsTable.tableName() + "\t" + std::to_string(dm.JobsTable.recordCount())
        + " rows\tindex " + (index->name.empty() ? std::string("(primary)") : index->name) + " on " + fields
        + (index->file.empty() ? std::string() : " (" + index->file + ")") + "\n";
    text += "table\t" + dm.OptionsTable.tableName() + "\t" + std::to_string(dm.OptionsTable.recordCount())
        + " rows\n";
    return text;
}

// An alias file of the given text in a folder of its own under the system's
// temporary folder, both removed when the object goes.
class TemporaryAliasFile {
public:
    explicit TemporaryAliasFile(const std::string& text)
    {
        std::random_device random;
        // create_directory() returns false when the name is already taken, so another number is
        // tried, up to 100 times. m_folder is set only to a folder made here, because the
        // destructor deletes it with all it holds.
        for (int i = 0; i < 100 && m_folder.empty(); ++i) {
            const fs::path candidate = fs::temp_directory_path() / ("jobdb-check-" + std::to_string(random()));
            if (fs::create_directory(candidate))
                m_folder = candidate;
        }
        if (m_folder.empty())
            throw std::runtime_error("no free name in " + paradox::utf8FromPath(fs::temp_directory_path()));
        const fs::path file = m_folder / "aliases.ini";
        std::ofstream out(file, std::ios::binary);
        out << text;
        // Closing first writes out what is still buffered, so the test below also catches a write
        // that fails only at that point.
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + paradox::utf8FromPath(file));
        m_file = paradox::utf8FromPath(file);
    }
    ~TemporaryAliasFile()
    {
        // With an error code remove_all() reports a filesystem failure there instead of throwing
        // out of the destructor; the code is ignored.
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    TemporaryAliasFile(const TemporaryAliasFile&) = delete;
    TemporaryAliasFile& operator=(const TemporaryAliasFile&) = delete;

    const std::string& file() const { return m_file; }

private:
    fs::path m_folder;
    std::string m_file;
};

std::string replacedAll(std::string text, const std::string& what, const std::string& with)
{
    // The search goes on behind the inserted text, so a replacement that contains `what` is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa" and ends. An empty `what` would match
    // at every position, so it leaves the text unchanged.
    for (std::size_t at = text.find(what); !what.empty() && at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

} // namespace

int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const jobdata::DataModuleSettings& settings)
{
    static const CommandSyntax syntax{"usage: jobdb check [--folder DIR]\n", 0, {}, {"--folder"}};
    ParsedArguments parsed;
    if (const auto status = parseArguments(args, syntax, parsed, out, err))
        return *status;
    const auto folder = parsed.values.find("--folder");
    if (folder == parsed.values.end())
        return runOnJobDatabase(settings, out, err, checkText);
    // setAliasPath() needs a path that passes aliasPathProblem(), so a folder the file cannot hold
    // has to be turned away before the edit.
    if (const auto status = refuseAliasFolder(folder->second, "--folder", syntax.usage, err))
        return *status;

    // The alias as `alias --set DIR` would leave the system-wide file, read
    // from a copy of its text: its other keys (a read timeout, a user name)
    // count as they will for the board.
    std::unique_ptr<TemporaryAliasFile> alias;
    std::string target;
    try {
        const std::vector<std::string> files = settings.aliasFileOrder();
        target = files.empty() ? std::string("the alias file") : files.back();
        // Without a file or a text to read, the edit starts from an empty text and writes the
        // whole section itself.
        const auto text = files.empty() ? std::nullopt : engine::AliasConfig::readFile(files.back());
        const EditedAliasFile edited
            = setAliasPath(text.value_or(""), jobdata::kAliasName, folder->second, kNewAliasFileLineEnd);
        alias = std::make_unique<TemporaryAliasFile>(edited.text);
    } catch (const std::exception& e) {
        err << "jobdb: cannot check " << folder->second << ": " << e.what() << '\n';
        return 1;
    }
    jobdata::DataModuleSettings withFolder = settings;
    withFolder.aliasFiles = std::vector<std::string>{alias->file()};
    // What is said names the file the alias will be in, not the copy that
    // is gone once the check ends.
    std::ostringstream said, saidWrong;
    // `alias` must live until this call returns, since its destructor deletes the file the
    // settings name. Both streams are captured because the temporary path can turn up in either.
    const int status = runOnJobDatabase(withFolder, said, saidWrong, checkText);
    out << replacedAll(said.str(), alias->file(), target);
    err << replacedAll(saidWrong.str(), alias->file(), target);
    return status;
}

} // namespace jobdb
