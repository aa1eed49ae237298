#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace jobdb {

// The exit status of a command line that cannot be run as written.
inline constexpr int kUsageError = 2;

// What one command accepts: its usage line, how many plain words (files or
// folders) it takes, and its options.
struct CommandSyntax {
    std::string usage;                // "usage: jobdb demo [--force] DIR\n"
    std::size_t operands = 0;
    std::set<std::string> flags;      // options on their own ("--force")
    std::set<std::string> withValue;  // options followed by their value ("--at")
};

struct ParsedArguments {
    std::vector<std::string> operands;
    std::set<std::string> flags;
    std::map<std::string, std::string> values;
};

// Reads a command's words. A word that begins with '-' is an option, never a
// file or folder: --help or -h prints the usage on out (status 0); an option
// the command does not know, an option without its value or the wrong number
// of plain words prints the usage on err (status 2). Returns the status to
// exit with in those cases, nothing when the command may run.
std::optional<int> parseArguments(const std::vector<std::string>& args, const CommandSyntax& syntax,
                                  ParsedArguments& parsed, std::ostream& out, std::ostream& err);

} // namespace jobdb
