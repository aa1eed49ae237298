/*
 * Turns an alias name into a checked Alias by searching a short list of ini files. searchPaths()
 * gives the candidates, the user's file before the system-wide one; lookUp() reads them in the
 * order given, stops at the first that has the alias's section and fills in driver, read settings
 * and path; find() then has checkFolder() try the data folder. Nothing is cached, so each lookup
 * reads the files again. A missing or unreadable data folder is raised through
 * EngineError::unreachable, other problems with an alias as a plain EngineError.
 */
#include "AliasConfig.h"

#include "AsciiCase.h"
#include "EngineError.h"
#include "IniFile.h"
#include "NativePath.h"
#include "PendingIo.h"
#include "WholeNumber.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {

namespace {

namespace fs = std::filesystem;
using paradox::pathFromUtf8;

// The variable's value in UTF-8. On Windows it is read from the wide
// environment: the ANSI one holds a folder such as C:\Users\Jürgen only when
// the machine's code page has its letters.
std::optional<std::string> processGetenv(const char* name)
{
#ifdef _WIN32
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    if (const wchar_t* v = _wgetenv(wideName.c_str()); v && *v)
        return paradox::utf8FromWide(v);
#else
    // A variable that is set but empty counts as unset, so an empty XDG_CONFIG_HOME leads on to
    // HOME.
    if (const char* v = std::getenv(name); v && *v)
        return std::string(v);
#endif
    return std::nullopt;
}

// jobboard/aliases.ini in a configuration folder.
std::string aliasFileUnder(const std::string& folder)
{
    return paradox::utf8FromPath(pathFromUtf8(folder) / "jobboard" / "aliases.ini");
}

// Joins names for an error message: one gives "a", two give "a and b", three give "a, b and c".
std::string join(const std::vector<std::string>& items)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return out;
}

// An optional whole-number setting of the alias's section.
int wholeNumber(const IniFile& ini, const std::string& alias, const char* key, const std::string& file,
                int fallback, int least, int most)
{
    const auto written = ini.value(alias, key);
    // A key that is absent or has no value takes the fallback, but a value outside the range is an
    // error and is not clamped: FullReadEvery=0 throws, since its least is 1.
    if (!written || written->empty())
        return fallback;
    const std::optional<int> value = text::wholeNumber(*written, least, most);
    if (!value)
        throw EngineError("Alias '" + alias + "' in " + file + ": " + key + "=" + *written + " is not a whole number from "
                          + std::to_string(least) + " to " + std::to_string(most));
    return *value;
}

} // namespace

std::optional<std::string> AliasConfig::readFile(const std::string& path)
{
    std::error_code ec;
    const fs::path file = pathFromUtf8(path);
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw EngineError("Cannot read the alias file " + path);
    // An empty file gives an empty text, not nullopt, so lookUp() counts it as found but without
    // the section.
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> AliasConfig::searchPaths(const Getenv& getenv)
{
    std::vector<std::string> paths;
#ifdef _WIN32
    if (auto roaming = getenv("APPDATA"))
        paths.push_back(aliasFileUnder(*roaming));
    if (auto common = getenv("PROGRAMDATA"))
        paths.push_back(aliasFileUnder(*common));
#else
    // A relative XDG_CONFIG_HOME is passed over as if unset, so HOME decides; with neither, only
    // the /etc/xdg file remains.
    if (auto xdg = getenv("XDG_CONFIG_HOME"); xdg && pathFromUtf8(*xdg).is_absolute())
        paths.push_back(aliasFileUnder(*xdg));
    else if (auto home = getenv("HOME"))
        paths.push_back(aliasFileUnder(paradox::joinPath(*home, ".config")));
    paths.push_back("/etc/xdg/jobboard/aliases.ini");
#endif
    return paths;
}

std::vector<std::string> AliasConfig::searchPaths()
{
    return searchPaths(processGetenv);
}

Alias AliasConfig::find(const std::string& name, const std::vector<std::string>& files)
{
    Alias alias = lookUp(name, files);
    checkFolder(alias);
    return alias;
}

Alias AliasConfig::lookUp(const std::string& name, const std::vector<std::string>& files)
{
    std::vector<std::string> present;
    for (const auto& file : files) {
        const auto text = readFile(file);
        if (!text)
            continue;
        // Kept for the closing errors, which tell files that lack the section from no files at
        // all.
        present.push_back(file);
        const IniFile ini = IniFile::parse(*text);
        if (!ini.hasSection(name))
            continue;

        // From here this file decides: a bad entry throws and later files are not tried, so a
        // user's incomplete section hides a complete system-wide one.
        Alias alias;
        alias.name = name;
        alias.file = file;
        alias.params = ini.section(name);
        const auto driver = ini.value(name, "Driver");
        if (!driver || driver->empty())
            throw EngineError("Alias '" + name + "' in " + file + " names no driver (Driver=PARADOX)");
        // Compared in upper case, so Driver=Paradox is accepted; the error quotes the spelling in
        // the file.
        alias.driver = text::asciiUpperCopy(*driver);
        if (alias.driver != "PARADOX")
            throw EngineError("Alias '" + name + "' in " + file + " names the driver '" + *driver
                              + "'; only PARADOX is available");
        alias.fullReadEvery = wholeNumber(ini, name, "FullReadEvery", file, 12, 1, 10000);
        alias.readTimeoutSeconds = wholeNumber(ini, name, "ReadTimeout", file, 10, 1, 3600);
        const auto path = ini.value(name, "Path");
        if (!path || path->empty())
            throw EngineError("Alias '" + name + "' in " + file + " names no folder (Path=)");
        alias.path = *path;
        return alias;
    }
    if (present.empty())
        throw EngineError("Unknown database alias '" + name + "': no alias file was found (looked for "
                          + join(files) + ")");
    throw EngineError("Unknown database alias '" + name + "': no [" + name + "] section in " + join(present));
}

void AliasConfig::checkFolder(const Alias& alias)
{
    const std::string& name = alias.name;
    const std::string& file = alias.file;
    // Lives until the function returns, so it spans both the status call and the probe below.
    const paradox::PendingIo waiting(alias.path, paradox::PendingIo::Folder);
    std::error_code ec;
    const fs::path folder = pathFromUtf8(alias.path);
    const auto status = fs::status(folder, ec);
    if (!fs::exists(status))
        throw EngineError::unreachable("The folder '" + alias.path + "' of alias '" + name + "' (" + file
                                       + ") does not exist");
    if (!fs::is_directory(status))
        throw EngineError("The path '" + alias.path + "' of alias '" + name + "' (" + file + ") is not a folder");
    // A folder can exist and still refuse to be listed; only opening it shows that.
    fs::directory_iterator probe(folder, ec);
    if (ec)
        throw EngineError::unreachable("The folder '" + alias.path + "' of alias '" + name + "' (" + file
                                       + ") cannot be read: " + ec.message());
}

} // namespace engine
