// jobdb: command-line access to the job database through the same reader the
// board uses.

#include "Commands.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

const char* kUsage =
    "usage: jobdb dump DIR/TABLE.DB     the table as tab-separated text\n"
    "       jobdb schema DIR/TABLE.DB   version, fields and indexes\n"
    "       jobdb demo DIR              write a demo job database into DIR\n"
    "       jobdb check                 open the TarrowData alias and both tables as the board does\n"
    "       jobdb jobs                  the jobs the board lists, in due-date order\n"
    "       jobdb board [--at \"YYYY-MM-DD HH:MM:SS.mmm\"]\n"
    "                                   those jobs with their colour band and strike-out\n";

} // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    if (argc < 2) {
        std::cerr << kUsage;
        return 1;
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "dump")
        return jobdb::runDump(args, std::cout, std::cerr);
    if (command == "schema")
        return jobdb::runSchema(args, std::cout, std::cerr);
    if (command == "demo")
        return jobdb::runDemo(args, std::cout, std::cerr);
    if (command == "check")
        return jobdb::runCheck(args, std::cout, std::cerr);
    if (command == "jobs")
        return jobdb::runJobs(args, std::cout, std::cerr);
    if (command == "board")
        return jobdb::runBoard(args, std::cout, std::cerr);
    if (command == "--help" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    std::cerr << "jobdb: unknown command '" << command << "'\n" << kUsage;
    return 1;
}
