#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace jobdb {

// Each command writes its result to out and its complaints to err, and
// returns the process's exit status.
int runDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runSchema(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Tab-separated text: tab, line feed, carriage return and backslash escaped.
std::string escapeField(const std::string& text);

} // namespace jobdb
