/*
 * Shows or changes the folder that the database alias names in the engine's alias files. runAlias
 * checks the arguments first and then takes one of two paths: without --set it searches the files
 * in order and prints the first answer, with --set it edits a single file. The new text is worked
 * out in memory by setAliasPath and goes to disk only if it differs. Results go to `out` and
 * complaints to `err`, with 0 for success, 1 for failure and kUsageError for bad arguments.
 */
#include "Commands.h"

#include "AliasFileEdit.h"
#include "Arguments.h"
#include "FileReplace.h"

#include "AliasConfig.h"
#include "EngineError.h"
#include "IniFile.h"
#include "JobSchema.h"
#include "NativePath.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>

namespace jobdb {

namespace {

const std::string kAlias(jobdata::kAliasName);

// Prints the folder the alias names in the first of `files` that has its
// section.
int printAliasFolder(const std::vector<std::string>& files, std::ostream& out, std::ostream& err)
{
    // Collects the places searched for the closing message: three files read as "a, b or c", each
    // marked if it does not exist.
    std::string looked;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const auto text = engine::AliasConfig::readFile(file);
        looked += (i == 0 ? "" : i + 1 == files.size() ? " or " : ", ") + file + (text ? "" : " (no such file)");
        if (!text)
            continue;
        const engine::IniFile ini = engine::IniFile::parse(*text);
        if (!ini.hasSection(kAlias))
            continue;
        const auto path = ini.value(kAlias, "Path");
        // The first file with the section settles the matter: an empty Path ends the search with
        // an error, and later files are not consulted.
        if (!path || path->empty()) {
            err << "jobdb: alias " << kAlias << " in " << file << " names no folder (Path=)\n";
            return 1;
        }
        // As the board takes it: on Windows a Path that is not UTF-8 is read
        // in the ANSI code page, and shown in UTF-8 like any other.
        out << paradox::utf8FromPath(paradox::pathFromUtf8(*path)) << '\n';
        return 0;
    }
    err << "jobdb: no alias " << kAlias << " in " << (looked.empty() ? "any file (no alias file is known)" : looked)
        << '\n';
    return 1;
}

// The folder must have passed refuseAliasFolder, since it is put into the Path line as it stands
// and a line break would split that line.
int setAliasFolder(const std::string& file, const std::string& folder, std::ostream& out, std::ostream& err)
{
    std::optional<std::string> text;
    try {
        std::error_code ec;
        const auto type = std::filesystem::status(paradox::pathFromUtf8(file), ec).type();
        // A missing file is let through and treated as empty. A directory is refused, and so is a
        // path whose status cannot be read, because its type is then neither of these two.
        if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
            err << "jobdb: " << file << " is not a file\n";
            return 1;
        }
        text = engine::AliasConfig::readFile(file);
    } catch (const std::exception& e) {
        err << "jobdb: " << e.what() << '\n';
        return 1;
    }
    // Empty text comes back as a new section with Driver and Path lines. `changed` compares the
    // whole text, so an alias with the right Path but no Driver line is still written.
    const EditedAliasFile edited = setAliasPath(text.value_or(""), kAlias, folder, kNewAliasFileLineEnd);
    if (!edited.changed) {
        out << file << ": " << kAlias << " already names " << folder << '\n';
        return 0;
    }
    try {
        replaceFile(file, edited.text);
    } catch (const std::exception& e) {
        err << "jobdb: cannot write " << file << ": " << e.what() << '\n';
        return 1;
    }
    out << file << ": " << kAlias << " names " << folder << '\n';
    return 0;
}

} // namespace

// Looks only at the text of the folder name, not at whether the folder exists. No value means
// carry on; otherwise the caller returns the status given. An empty --set yields "the folder given
// to --set is empty" and the usage line.
std::optional<int> refuseAliasFolder(const std::string& folder, const std::string& option,
                                     const std::string& usage, std::ostream& err)
{
    const auto problem = aliasPathProblem(folder);
    if (!problem)
        return std::nullopt;
    err << "jobdb: the folder given to " << option << " " << *problem << '\n' << usage;
    return kUsageError;
}

int runAlias(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const jobdata::DataModuleSettings& settings)
{
    static const CommandSyntax syntax{"usage: jobdb alias [--file FILE] [--set DIR]\n", 0, {}, {"--file", "--set"}};
    ParsedArguments parsed;
    if (const auto status = parseArguments(args, syntax, parsed, out, err))
        return *status;
    const auto file = parsed.values.find("--file");
    const bool fileGiven = file != parsed.values.end();
    if (fileGiven && file->second.empty()) {
        err << "jobdb: --file needs a file name\n" << syntax.usage;
        return kUsageError;
    }
    const auto set = parsed.values.find("--set");
    if (set == parsed.values.end()) {
        try {
            return printAliasFolder(fileGiven ? std::vector<std::string>{file->second} : settings.aliasFileOrder(), out,
                                    err);
        } catch (const std::exception& e) {
            err << "jobdb: " << e.what() << '\n';
            return 1;
        }
    }
    // Comes before any alias file is read or written, so a refused folder leaves them as they
    // were.
    if (const auto status = refuseAliasFolder(set->second, "--set", syntax.usage, err))
        return *status;
    if (fileGiven)
        return setAliasFolder(file->second, set->second, out, err);
    // The system-wide file, the one every user without a file of their own reads.
    const std::vector<std::string> files = settings.aliasFileOrder();
    if (files.empty()) {
        err << "jobdb: no alias file is known to write to; name one with --file\n";
        return 1;
    }
    // Writing takes the last file while printing starts from the first, so an earlier file with
    // the section still decides what a plain `jobdb alias` shows.
    return setAliasFolder(files.back(), set->second, out, err);
}

} // namespace jobdb
