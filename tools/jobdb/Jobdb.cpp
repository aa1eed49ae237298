#include "Commands.h"

#include "Arguments.h"

#include <ostream>

namespace jobdb {

namespace {

const char* kUsage =
    "usage: jobdb dump DIR/TABLE.DB     the table as tab-separated text\n"
    "       jobdb schema DIR/TABLE.DB   version, fields and indexes\n"
    "       jobdb demo [--force] DIR    write a demo job database into DIR\n"
    "                                   (--force: replace the tables DIR already holds)\n"
    "       jobdb check                 open the TarrowData alias and both tables as the board does\n"
    "       jobdb jobs                  the jobs the board lists, in due-date order\n"
    "       jobdb board [--at \"YYYY-MM-DD HH:MM:SS.mmm\"]\n"
    "                                   those jobs with their colour band and strike-out\n"
    "       jobdb --help | --version\n"
    "A command followed by --help prints its own usage.\n";

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return runCheck(args, out, err);
}
int jobs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return runJobs(args, out, err);
}
int board(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return runBoard(args, out, err);
}

Command commandNamed(const std::string& name)
{
    if (name == "dump") return runDump;
    if (name == "schema") return runSchema;
    if (name == "demo") return runDemo;
    if (name == "check") return check;
    if (name == "jobs") return jobs;
    if (name == "board") return board;
    return nullptr;
}

} // namespace

int runJobdb(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    if (words.empty()) {
        err << kUsage;
        return kUsageError;
    }
    const std::string& command = words.front();
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }
    if (command == "--version") {
        out << "jobdb " << JOBBOARD_VERSION << '\n';
        return 0;
    }
    if (const Command run = commandNamed(command))
        return run(std::vector<std::string>(words.begin() + 1, words.end()), out, err);
    const bool option = !command.empty() && command.front() == '-';
    err << "jobdb: unknown " << (option ? "option" : "command") << " '" << command << "'\n" << kUsage;
    return kUsageError;
}

} // namespace jobdb
