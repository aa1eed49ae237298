#pragma once

#include "JobsDM.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace jobdb {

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

// Tab-separated text: tab, line feed, carriage return and backslash escaped.
std::string escapeField(const std::string& text);

} // namespace jobdb
