/*
 * Builds the demo tables in memory from today's date and the current time, then writes them into
 * the given folder. Before that it looks for files of the same names and, unless --force is given,
 * stops when it finds one. The names are checked before the first write, so a refused run leaves
 * the folder as it was.
 */
#include "Commands.h"

#include "Arguments.h"
#include "DemoDatabase.h"
#include "NativePath.h"

#include <exception>
#include <filesystem>
#include <ostream>

namespace jobdb {

namespace {

// The files of tables that lie in folder already (a dangling link counts:
// writing would replace it).
std::vector<std::string> filesPresent(const std::string& folder, const demo::DemoTables& tables)
{
    std::vector<std::string> present;
    for (const auto& name : demo::demoFileNames(tables)) {
        std::error_code ec;
        const auto file = paradox::pathFromUtf8(folder) / paradox::pathFromUtf8(name);
        // symlink_status() looks at the link itself; status() would follow a dangling one and
        // report not_found.
        const auto status = std::filesystem::symlink_status(file, ec);
        const auto type = status.type();
        // A status that cannot be read comes back as none, so such a name is not listed as
        // present.
        if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none)
            present.push_back(name);
    }
    return present;
}

} // namespace

int runDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    static const CommandSyntax syntax{"usage: jobdb demo [--force] DIR\n", 1, {"--force"}, {}};
    ParsedArguments parsed;
    if (const auto status = parseArguments(args, syntax, parsed, out, err))
        return *status;
    const std::string& folder = parsed.operands[0];
    try {
        const auto tables = demo::buildDemoDatabase(demo::localToday(), demo::secondsNow());
        if (const auto present = filesPresent(folder, tables); !present.empty() && !parsed.flags.count("--force")) {
            err << "jobdb: " << folder << " already holds";
            // Two files A and B are reported as "already holds A, B".
            for (std::size_t i = 0; i < present.size(); ++i)
                err << (i ? ", " : " ") << present[i];
            err << "; nothing written (--force replaces them)\n";
            return 1;
        }
        demo::writeDemoTables(folder, tables);
        out << "demo job database written to " << folder << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "jobdb: cannot write the demo database into " << folder << ": " << e.what() << '\n';
        return 1;
    }
}

} // namespace jobdb
