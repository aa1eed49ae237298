#pragma once

#include "FieldEscape.h"
#include "JobsDM.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace jobdb {

// The whole command line after the program's name: picks the command, or
// answers --help and --version; exit 2 for a line that cannot be run.
int runJobdb(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

// Each command writes its result to out and its complaints to err, and
// returns the process's exit status.
int runDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runSchema(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Opens the job database through its alias exactly as the board does.
int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const jobdata::DataModuleSettings& settings = {});
// The rows of `jobs`, each with the band it is painted in (0-5) and
// "struck" for an overdue row; the colour warning, if any, on err.
int runBoard(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const jobdata::DataModuleSettings& settings = {});
// The jobs the board lists: active, uninvoiced, in due-date order.
int runJobs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const jobdata::DataModuleSettings& settings = {});
// The folder the alias names, from --file or the first alias file in the
// board's search order that has the alias; with --set DIR, makes DIR its
// folder in --file or the last file of that order (the system-wide one).
int runAlias(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const jobdata::DataModuleSettings& settings = {});

// Runs a command that reads one table named by its one operand: usage errors
// as parseArguments() reports them; else the text it makes goes to out whole,
// or, when reading fails, a message naming the table goes to err (exit 1).
int runOnTable(const std::vector<std::string>& args, const char* usage, std::ostream& out, std::ostream& err,
               const std::function<std::string(const std::string& path)>& makeText);
// Runs a command on the job database opened as the board opens it; a failure
// prints what the start-up failure box would say (exit 1).
int runOnJobDatabase(const jobdata::DataModuleSettings& settings, std::ostream& out, std::ostream& err,
                     const std::function<std::string(jobdata::TJobsDM&)>& makeText);
// A folder given to `option` that the alias file cannot hold (empty, a line
// break...): says why and gives the usage on err, and returns the usage
// error's status; nothing for a folder it can hold.
std::optional<int> refuseAliasFolder(const std::string& folder, const std::string& option,
                                     const std::string& usage, std::ostream& err);
// The board's grid columns of the job table's current row, tab-separated.
std::string jobColumns(jobdata::TJobsDM& dm);

} // namespace jobdb
