/*
 * Splits a command line into global options, a command and its arguments, and turns the outcome
 * into an exit status. The options in front are scanned first, without printing anything; the
 * words left over then choose a command function, which runs while a read watchdog is alive.
 * Output goes either straight to the two streams passed in or, with --output-utf16, into one
 * captured text that is written to the file after the command has returned. Complaints about the
 * options take the same route, so they land in that file once its name has been accepted.
 */
#include "Commands.h"

#include "Arguments.h"
#include "ReadWatchdog.h"
#include "Utf16Output.h"

#include <exception>
#include <functional>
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
    "A command followed by --help prints its own usage. Before the command, in\n"
    "either order:\n"
    "  --read-timeout SECONDS  (1 to 3600, default 10) how long a read of the files\n"
    "                          may go unanswered (a share that hangs) before jobdb\n"
    "                          gives up (status 1)\n"
    "  --output-utf16 FILE     everything jobdb prints, standard output and standard\n"
    "                          error in order, goes into FILE instead, as UTF-16LE\n"
    "                          with a byte-order mark\n";

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return runCheck(args, out, err);
}
// runJobs has a fourth parameter, the data module settings, which this call leaves to its default.
// A Command pointer has exactly three parameters and cannot carry defaults, hence a function in
// between.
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

// The match is exact and case-sensitive. An unknown name gives nullptr, which runCommandLine tests
// before calling.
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
    // Digits only, so a sign or a space is refused, and at most four of them, so std::stoi cannot
    // overflow. "0010" passes as 10, while "00010" is refused for its length.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int seconds = std::stoi(text);
    if (seconds < 1 || seconds > 3600)
        return std::nullopt;
    return seconds;
}

const char* kTimeoutComplaint = "--read-timeout takes a number of seconds from 1 to 3600";

// The options before the command, in any order, each at most once.
struct GlobalOptions {
    std::optional<std::string> readTimeout; // as written
    std::optional<std::string> outputUtf16; // the file
    std::size_t words = 0;                  // how many words they take
    std::string complaint;                  // why the line cannot run, if it cannot
};

// Scanning stops at the first word that is not one of the two options, so the same word after the
// command is left to the command. "--read-timeout 5 jobs" ends with `words` at 2, and "jobs" is
// the first word passed on.
GlobalOptions globalOptions(const std::vector<std::string>& words)
{
    GlobalOptions options;
    while (options.words < words.size()) {
        const std::string& word = words[options.words];
        // Points at the slot to fill; its address also tells the tests below which option this is.
        std::optional<std::string>* value = word == "--read-timeout" ? &options.readTimeout
            : word == "--output-utf16"                               ? &options.outputUtf16
                                                                     : nullptr;
        if (!value)
            break;
        const bool given = options.words + 1 < words.size();
        // The repeat is tested first, so a second --read-timeout without a value is reported as a
        // repeat. Whether the value is a valid number is left to runCommandLine, by which time an
        // --output-utf16 further along has been read and can receive the complaint.
        if (*value)
            options.complaint = word + " is given twice";
        else if (value == &options.readTimeout && !given)
            options.complaint = kTimeoutComplaint;
        else if (value == &options.outputUtf16 && (!given || words[options.words + 1].empty()))
            options.complaint = "--output-utf16 needs a file name";
        // Leaving here keeps the next line in range: a missing value has set a complaint by now.
        // Slots filled earlier keep their values.
        if (!options.complaint.empty())
            break;
        *value = words[options.words + 1];
        options.words += 2;
    }
    return options;
}

using MakeGiveUp = std::function<ReadWatchdog::GiveUp(std::chrono::milliseconds limit)>;

// The command line once the global options are read: the command runs with
// the read limit in force.
int runCommandLine(const GlobalOptions& options, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err, const MakeGiveUp& giveUp)
{
    if (!options.complaint.empty()) {
        err << "jobdb: " << options.complaint << '\n' << kUsage;
        return kUsageError;
    }
    // The usage text states this default too; change both together.
    int timeout = 10;
    if (options.readTimeout) {
        const auto seconds = timeoutSeconds(*options.readTimeout);
        if (!seconds) {
            err << "jobdb: " << kTimeoutComplaint << '\n' << kUsage;
            return kUsageError;
        }
        timeout = *seconds;
    }
    const std::chrono::milliseconds limit = std::chrono::seconds(timeout);
    // Lives until this function returns, whichever way it does, and its destructor joins the
    // watching thread. So the command runs entirely under the limit, and no watchdog is left when
    // runJobdb goes on to write the output file.
    const ReadWatchdog watchdog(limit, giveUp(limit));
    // A missing command is an error, with the usage on `err`; asking for help prints the same text
    // on `out` and succeeds.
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
    // An empty word has no front() to look at; it is reported as an unknown command.
    const bool option = !command.empty() && command.front() == '-';
    err << "jobdb: unknown " << (option ? "option" : "command") << " '" << command << "'\n" << kUsage;
    return kUsageError;
}

} // namespace

int runJobdb(const std::vector<std::string>& allWords, std::ostream& out, std::ostream& err)
{
    const GlobalOptions options = globalOptions(allWords);
    // The offset cannot pass the end, since globalOptions adds 2 only after seeing that the value
    // exists.
    const std::vector<std::string> words(allWords.begin() + static_cast<std::ptrdiff_t>(options.words), allWords.end());
    if (!options.outputUtf16)
        return runCommandLine(options, words, out, err, ReadWatchdog::exitNaming);

    // Standard output and standard error in one text, into the file once the
    // command is done.
    Utf16OutputFile file(*options.outputUtf16);
    // The same stream serves as both outputs, which keeps their lines in the order written. The
    // lambda may hold `file` by reference because the watchdog using it is gone before this call
    // returns.
    const int status = runCommandLine(options, words, file.stream(), file.stream(),
                                      [&file](std::chrono::milliseconds limit) { return file.giveUp(limit); });
    try {
        // Written whatever the status, so that a failed command's messages reach the file too.
        file.write();
    } catch (const std::exception& e) {
        err << "jobdb: " << e.what() << '\n';
        // The command's own failure status is kept; a success turns into 1, because its output was
        // lost.
        return status != 0 ? status : 1;
    }
    return status;
}

} // namespace jobdb
