/*
 * Runs the jobdb commands check and jobs within the test program on table files held by a
 * JobFolder, and compares their status, output and error text. run gives a command empty arguments
 * and two string streams, and returns the Outcome that the tests look at. The folder is filled
 * first, settings are then taken from it and altered where a case needs that, and the command
 * comes last. The folder's opener also lets a test count the opens of a table and swap its
 * contents in the middle of a command.
 */
#include "DataSupport.h"

#include "Commands.h"
#include "DemoDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace datatest {
namespace {

using paradox::writer::buildTable;

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&,
                        const jobdata::DataModuleSettings&);

// The two texts are kept apart because a command that fails must leave out empty and tell its
// error in err alone.
struct Outcome {
    int status;
    std::string out, err;
};

Outcome run(Command command, const jobdata::DataModuleSettings& settings)
{
    std::ostringstream out, err;
    const int status = command({}, out, err, settings);
    return {status, out.str(), err.str()};
}

// The newline that ends the text makes no extra entry, while an empty line inside it does: a, an
// empty line and b give three entries. The size is therefore the number of lines printed.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Holds nothing: each test makes its own JobFolder, and some make more than one.
class JobdbOnData : public ::testing::Test {};

TEST_F(JobdbOnData, CheckDescribesTheDemoDatabase)
{
    JobFolder folder;
    folder.putDemo();
    const Outcome r = run(jobdb::runCheck, folder.settings());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "alias\tTarrowData\t" + folder.aliasFile + "\n"
                     "folder\t" + folder.dataFolder + "\n"
                     "table\tOrderHead.DB\t38 rows\tindex DueDate on DueDate (OrderHead.X05)\n"
                     "table\tOptions.DB\t8 rows\n");
    // The global pointer must be null once the command has returned; a module that lived only as
    // long as the command would otherwise leave it dangling.
    EXPECT_EQ(jobdata::JobsDM, nullptr);
}

TEST_F(JobdbOnData, JobsListsTheBoardsJobsInDueDateOrder)
{
    JobFolder folder;
    // The expected dates are written out in full, so the demo is built around a fixed day,
    // 2024-01-15. The last job listed is due 90 days after it, on 2024-04-14.
    folder.putDemo(kToday);
    const Outcome r = run(jobdb::runJobs, folder.settings());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const auto got = lines(r.out);
    // 38 demo jobs, less four inactive and four invoiced (one job is both).
    ASSERT_EQ(got.size(), 31u) << r.out;
    // Task, Name, DueDate, LocationABV, GraveNo, Section, TcReceived, Incy; a blank lamp is empty.
    const std::vector<std::string> head = {
        "Vase\tThomas & Ada Whitfield\t\tSTMARY\t27\tNorth\tFalse\tFalse",
        "Kerb Set\tThomas & Ada Whitfield\t2024-01-03\tSTMARY\t27\tNorth\tTrue\tFalse",
        "Footstone\tHarold Pennington\t2024-01-12\tGRNBNK\t303A\tC2\tFalse\t",
        "Add. Inscr.\tDoris & Frank Ackroyd\t2024-01-14\tHOLYTR\t44\tEast\tFalse\tTrue",
        "Add. Inscr.\tEvelyn Marsh\t2024-01-15\tHIGHFLD\tR12\tGarden 4\tTrue\tTrue",
    };
    // The undated job leads the list, with two tabs in a row where its date would stand.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 5), head);
    EXPECT_EQ(got.back(), "Photo Tile\tMargaret Ellison\t2024-04-14\tTARROW\t114\tB\tTrue\tTrue");
}

TEST_F(JobdbOnData, JobsEscapesTabsAndLineBreaksInValues)
{
    JobFolder folder;
    const TableSpec spec = demo::orderTableSpec();
    folder.put("OrderHead", buildTable(spec, {rowOf(spec, {{"OrderNo", std::string("TM1")},
                                                          {"Task", std::string("Kerb\tSet")},
                                                          {"Name", std::string("A \\ B")},
                                                          {"Active", true}})}));
    // The options table needs to be there and to bind, but the listing gets by without a row in
    // it.
    folder.put("Options", buildTable(demo::optionsTableSpec(), {}));
    const Outcome r = run(jobdb::runJobs, folder.settings());
    EXPECT_EQ(r.status, 0) << r.err;
    // Seven real tabs part the eight columns, so the tab inside the task has to come out as a
    // backslash and a t, and the backslash in the name has to be doubled. The last six columns
    // were not set and print as nothing. Invoiced is blank too, and the job is still listed.
    EXPECT_EQ(r.out, "Kerb\\tSet\tA \\\\ B\t\t\t\t\t\t\n");
}

// The jobs' values are read from OrderHead.DB while they are listed. The
// order program rewrites it just as the listing reads its blocks (the last
// time `jobs` opens it): the listing starts over on the new state rather
// than printing the jobs read before with values of after.
TEST_F(JobdbOnData, JobsStartsOverWhenTheTableChangesUnderItsListing)
{
    const TableSpec spec = demo::orderTableSpec();
    auto renamed = demo::demoJobs(kToday);
    // Rows hold their values by position, so the place of Name in the spec is also its index in
    // each row.
    const auto name = static_cast<std::size_t>(std::find_if(spec.columns.begin(), spec.columns.end(),
                                                            [](const ColumnSpec& c) { return c.name == "Name"; })
                                               - spec.columns.begin());
    // Each name is altered, so even one row carried over from the old state would show in the
    // final comparison. std::get throws if a name is not held as a string.
    for (auto& job : renamed)
        job[name] = std::get<std::string>(job[name]) + " (r)";
    // A folder that has the new rows from the start supplies the text which the disturbed run must
    // match.
    JobFolder changed;
    changed.putDemo(kToday);
    changed.put("OrderHead", buildTable(spec, renamed));
    const Outcome expected = run(jobdb::runJobs, changed.settings());
    ASSERT_EQ(expected.status, 0) << expected.err;

    JobFolder folder;
    folder.putDemo(kToday);
    const std::string table = folder.pathOf("OrderHead.DB");
    int opens = 0;
    folder.opener.onOpen = [&](const std::string& path) {
        if (path == table)
            ++opens;
    };
    // An undisturbed run measures how many times the command opens the table, so the test does not
    // depend on a fixed number of opens.
    ASSERT_EQ(run(jobdb::runJobs, folder.settings()).status, 0);
    const int listing = opens;
    opens = 0;
    folder.opener.onOpen = [&](const std::string& path) {
        // The count runs on past listing when the command starts over, so the equality holds once
        // and the table is swapped a single time. With >= each further open would swap it again.
        if (path == table && ++opens == listing)
            folder.put("OrderHead", buildTable(spec, renamed));
    };
    const Outcome r = run(jobdb::runJobs, folder.settings());
    EXPECT_GT(opens, listing) << "the table was not read again";
    EXPECT_EQ(r.status, 0) << r.err;
    // The whole text must be that of the new state, with no row left from before the swap and none
    // listed twice.
    EXPECT_EQ(r.out, expected.out);
}

struct CommandFault {
    const char* what;
    // Called once the demo is in the folder and the settings are taken, so it can spoil either of
    // them.
    std::function<void(JobFolder&, jobdata::DataModuleSettings&)> arrange;
    std::function<std::string(const JobFolder&)> message; // as the engine words it
};

TEST_F(JobdbOnData, EachStartFailureIsPrintedAsTheStartUpMessage)
{
    using paradox::FieldType;
    const CommandFault faults[] = {
        {"no alias file",
         [](JobFolder& f, jobdata::DataModuleSettings& s) {
             // Neither file exists, and the message has to list both names, joined by "and".
             s.aliasFiles = {f.aliasFile + ".user", f.aliasFile + ".system"};
         },
         [](const JobFolder& f) {
             return "Unknown database alias 'TarrowData': no alias file was found (looked for " + f.aliasFile
                 + ".user and " + f.aliasFile + ".system)";
         }},
        {"no section for the alias",
         [](JobFolder& f, jobdata::DataModuleSettings&) {
             writeText(f.aliasFile, "[Accounts]\nDriver=PARADOX\nPath=" + f.dataFolder + "\n");
         },
         [](const JobFolder& f) {
             return "Unknown database alias 'TarrowData': no [TarrowData] section in " + f.aliasFile;
         }},
        {"another driver",
         [](JobFolder& f, jobdata::DataModuleSettings&) {
             writeText(f.aliasFile, "[TarrowData]\nDriver=MSACCESS\nPath=" + f.dataFolder + "\n");
         },
         [](const JobFolder& f) {
             return "Alias 'TarrowData' in " + f.aliasFile + " names the driver 'MSACCESS'; only PARADOX is available";
         }},
        {"a login nobody answers",
         [](JobFolder& f, jobdata::DataModuleSettings&) {
             // The user name makes the connection ask for a login, and no prompt is set to answer
             // it.
             writeText(f.aliasFile, "[TarrowData]\nDriver=PARADOX\nPath=" + f.dataFolder + "\nUSER NAME=JB\n");
         },
         [](const JobFolder&) { return std::string("Cannot connect to database 'JobsDB'"); }},
        {"a declared column missing",
         [](JobFolder& f, jobdata::DataModuleSettings&) {
             TableSpec spec = demo::orderTableSpec();
             spec.columns.pop_back(); // FC
             // The table can do without rows, since a missing column is found from the layout
             // alone.
             f.put("OrderHead", buildTable(spec, {}));
         },
         [](const JobFolder&) { return std::string("JobsTable: Field 'FC' not found"); }},
        {"due dates stored as text",
         [](JobFolder& f, jobdata::DataModuleSettings&) {
             f.put("OrderHead", buildTable(withColumnType(demo::orderTableSpec(), "DueDate", FieldType::Alpha, 10), {}));
         },
         [](const JobFolder&) {
             return std::string("JobsTable: Type mismatch for field 'DueDate', expecting: Date actual: String");
         }},
        {"no due-date index",
         [](JobFolder& f, jobdata::DataModuleSettings&) {
             TableSpec spec = demo::orderTableSpec();
             spec.indexes = {{{"DueDate"}, "", false, true}}; // descending only
             f.put("OrderHead", buildTable(spec, {}));
         },
         // The descending index is named, and why it cannot serve.
         [](const JobFolder&) {
             // The one message in this list with a second line, so it is the case that exercises
             // the split at the line break below.
             return std::string("JobsTable: No index for fields 'DueDate'\n"
                                "OrderHead.X05 cannot serve as the index: it sorts descending (its header's flags: descending)");
         }},
        {"an options column missing",
         [](JobFolder& f, jobdata::DataModuleSettings&) {
             TableSpec spec = demo::optionsTableSpec();
             spec.columns.pop_back();
             f.put("Options", buildTable(spec, {}));
         },
         [](const JobFolder&) { return std::string("OptionsTable: Field 'OptionValue' not found"); }},
    };
    for (const auto& fault : faults) {
        const std::pair<const char*, Command> commands[] = {{"check", jobdb::runCheck}, {"jobs", jobdb::runJobs}};
        for (const auto& [name, command] : commands) {
            SCOPED_TRACE(std::string(fault.what) + ", jobdb " + name);
            // A fault spoils the folder for good, so each pairing of fault and command starts from
            // a new one and check cannot affect what jobs finds.
            JobFolder folder;
            folder.putDemo();
            jobdata::DataModuleSettings settings = folder.settings();
            fault.arrange(folder, settings);
            const Outcome r = run(command, settings);
            EXPECT_EQ(r.status, 1);
            // The failure has to come before anything is listed, so that no partial output is left
            // behind.
            EXPECT_EQ(r.out, "");
            // The message's first line ends with a period; its detail, on the
            // lines after it, as it is.
            const std::string message = fault.message(folder);
            const std::size_t lineEnd = message.find('\n');
            // A message of one line, such as JobsTable: Field 'FC' not found, just gains a period
            // and a newline. The index message gets its period right after 'DueDate', before the
            // line break, and none after its closing bracket.
            EXPECT_EQ(r.err, lineEnd == std::string::npos
                                 ? message + ".\n"
                                 : message.substr(0, lineEnd) + "." + message.substr(lineEnd) + "\n");
            EXPECT_EQ(jobdata::JobsDM, nullptr);
        }
    }
}

} // namespace
} // namespace datatest
