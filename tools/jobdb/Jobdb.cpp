#include "Commands.h"

#include "Arguments.h"
#include "ReadWatchdog.h"

#include <optional>
#include <ostream>

namespace jobdb {

namespace {

const char* kUsage =
    "usage: jobdb dump DIR/TABLE.DB     the table as tab-separated text\n"
    "       jobdb schema DIR/TABLE.DB   version, fields and indexes\n"
    "       jobdb demo [--force] DIR    write a demo job database into DIR\n"
    "                                   (--force: replace the tables DIR already holds)\n"
    "       jobdb check [--folder DIR]  open the TarrowData alias and both tables as the board does\n"
    "                                   (--folder: as they would open with the alias naming DIR)\n"
    "       jobdb jobs                  the jobs the board lists, in due-date order\n"
    "       jobdb board [--at \"YYYY-MM-DD HH:MM:SS.mmm\"]\n"
    "                                   those jobs with their colour band and strike-out\n"
    "       jobdb alias [--file FILE] [--set DIR]\n"
    "                                   the folder the TarrowData alias names; --set makes\n"
    "                                   it DIR in FILE (default: the system-wide alias file)\n"
    "       jobdb --help | --version\n"
    "A command followed by --help prints its own usage. Before the command,\n"
    "--read-timeout SECONDS (1 to 3600, default 10) is how long a read of the\n"
    "files may go unanswered (a share that hangs) before jobdb gives up (status 1).\n";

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
int alias(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return runAlias(args, out, err);
}

Command commandNamed(const std::string& name)
{
    if (name == "dump") return runDump;
    if (name == "schema") return runSchema;
    if (name == "demo") return runDemo;
    if (name == "check") return check;
    if (name == "jobs") return jobs;
    if (name == "board") return board;
    if (name == "alias") return alias;
    return nullptr;
}

// "--read-timeout SECONDS": the seconds, or nothing when the text is not 1 to 3600.
std::optional<int> timeoutSeconds(const std::string& text)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int seconds = std::stoi(text);
    if (seconds < 1 || seconds > 3600)
        return std::nullopt;
    return seconds;
}

} // namespace

int runJobdb(const std::vector<std::string>& allWords, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> words = allWords;
    int timeout = 10;
    if (!words.empty() && words.front() == "--read-timeout") {
        const auto seconds = words.size() > 1 ? timeoutSeconds(words[1]) : std::nullopt;
        if (!seconds) {
            err << "jobdb: --read-timeout takes a number of seconds from 1 to 3600\n" << kUsage;
            return kUsageError;
        }
        timeout = *seconds;
        words.erase(words.begin(), words.begin() + 2);
    }
    const std::chrono::milliseconds limit = std::chrono::seconds(timeout);
    const ReadWatchdog watchdog(limit, ReadWatchdog::exitNaming(limit));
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
