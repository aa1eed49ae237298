#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A database alias: which driver reads the tables and where they lie.
struct Alias {
    std::string name;
    std::string driver;   // upper-cased, e.g. "PARADOX"
    std::string path;     // the folder of the tables
    std::map<std::string, std::string> params; // every key of its section, upper-cased
    std::string file;     // the alias file it came from
    // How its tables are read (both optional in the alias's section):
    // FullReadEvery=N: a table whose files show no sign of a write is still
    // read whole at every Nth refresh (1: at every refresh);
    // ReadTimeout=S: seconds a read may go unanswered before it is given up.
    int fullReadEvery = 12;
    int readTimeoutSeconds = 10;
};

// Reads aliases from jobboard/aliases.ini: first the user's configuration
// folder ($XDG_CONFIG_HOME, else ~/.config; the roaming application-data
// folder on Windows), then the system-wide one (/etc/xdg; the common
// application-data folder on Windows). One section per alias:
//   [TarrowData]
//   Driver=PARADOX
//   Path=/srv/jobs
//   FullReadEvery=12
//   ReadTimeout=10
class AliasConfig {
public:
    using Getenv = std::function<std::optional<std::string>(const char* name)>;

    // The alias files in the order they are searched.
    static std::vector<std::string> searchPaths(const Getenv& getenv);
    static std::vector<std::string> searchPaths();
    // The text of an alias file; nothing when there is no such file. Throws
    // EngineError when it is there and cannot be read.
    static std::optional<std::string> readFile(const std::string& path);

    // Finds the alias in the first file whose text has its section, and
    // checks it: a Paradox driver and an existing, readable folder.
    // Throws EngineError saying what is missing and where it looked.
    static Alias find(const std::string& name, const std::vector<std::string>& files);
    // The same, without looking at the folder: the alias as its file has it
    // (only the alias files are read, never the data folder).
    static Alias lookUp(const std::string& name, const std::vector<std::string>& files);
    // Throws EngineError when the alias's folder does not exist or cannot be read.
    static void checkFolder(const Alias& alias);
};

} // namespace engine
