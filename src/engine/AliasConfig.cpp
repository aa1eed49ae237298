#include "AliasConfig.h"

#include "AsciiCase.h"
#include "EngineError.h"
#include "IniFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

std::optional<std::string> processGetenv(const char* name)
{
    if (const char* v = std::getenv(name); v && *v)
        return std::string(v);
    return std::nullopt;
}

std::string join(const std::vector<std::string>& items)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return out;
}

std::optional<std::string> readText(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EngineError("Cannot read the alias file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::vector<std::string> AliasConfig::searchPaths(const Getenv& getenv)
{
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
#ifdef _WIN32
    if (auto roaming = getenv("APPDATA"))
        paths.push_back((fs::path(*roaming) / "jobboard" / "aliases.ini").string());
    if (auto common = getenv("PROGRAMDATA"))
        paths.push_back((fs::path(*common) / "jobboard" / "aliases.ini").string());
#else
    if (auto xdg = getenv("XDG_CONFIG_HOME"); xdg && fs::path(*xdg).is_absolute())
        paths.push_back((fs::path(*xdg) / "jobboard" / "aliases.ini").string());
    else if (auto home = getenv("HOME"))
        paths.push_back((fs::path(*home) / ".config" / "jobboard" / "aliases.ini").string());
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
    std::vector<std::string> present;
    for (const auto& file : files) {
        const auto text = readText(file);
        if (!text)
            continue;
        present.push_back(file);
        const IniFile ini = IniFile::parse(*text);
        if (!ini.hasSection(name))
            continue;

        Alias alias;
        alias.name = name;
        alias.file = file;
        alias.params = ini.section(name);
        const auto driver = ini.value(name, "Driver");
        if (!driver || driver->empty())
            throw EngineError("Alias '" + name + "' in " + file + " names no driver (Driver=PARADOX)");
        alias.driver = text::asciiUpperCopy(*driver);
        if (alias.driver != "PARADOX")
            throw EngineError("Alias '" + name + "' in " + file + " names the driver '" + *driver
                              + "'; only PARADOX is available");
        const auto path = ini.value(name, "Path");
        if (!path || path->empty())
            throw EngineError("Alias '" + name + "' in " + file + " names no folder (Path=)");
        alias.path = *path;
        std::error_code ec;
        const auto status = std::filesystem::status(alias.path, ec);
        if (!std::filesystem::exists(status))
            throw EngineError("The folder '" + alias.path + "' of alias '" + name + "' (" + file + ") does not exist");
        if (!std::filesystem::is_directory(status))
            throw EngineError("The path '" + alias.path + "' of alias '" + name + "' (" + file + ") is not a folder");
        std::filesystem::directory_iterator probe(alias.path, ec);
        if (ec)
            throw EngineError("The folder '" + alias.path + "' of alias '" + name + "' (" + file
                              + ") cannot be read: " + ec.message());
        return alias;
    }
    if (present.empty())
        throw EngineError("Unknown database alias '" + name + "': no alias file was found (looked for "
                          + join(files) + ")");
    throw EngineError("Unknown database alias '" + name + "': no [" + name + "] section in " + join(present));
}

} // namespace engine
