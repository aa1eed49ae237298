// The jobdb command line as a whole: help, version, usage errors (exit 2,
// usage on standard error) and never a word beginning with '-' taken as a
// file or folder; `demo` refusing to replace tables unless forced.

#include "Commands.h"
#include "DemoDatabase.h"
#include "TempFolder.h"
#include "TestDay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder as working directory, so a relative word that a command
// wrongly treats as a file leaves a trace that entries() can find. Commands go through
// jobdb::runJobdb in this process, with string streams standing for standard output and standard
// error.
class JobdbCommandLine : public ::testing::Test {
protected:
    // Runs in a folder of its own, so a word taken as a path shows up there.
    void SetUp() override
    {
        // The old directory has to be read before the change, because TearDown needs it to step
        // out again.
        m_previous = fs::current_path();
        fs::current_path(m_dir);
    }
    void TearDown() override
    {
        // Out of the folder before it goes with the fixture.
        fs::current_path(m_previous);
    }

    // Runs one command line, words without the program name, and returns its exit status; m_out
    // and m_err then hold the text of this run alone.
    int run(const std::vector<std::string>& words)
    {
        // Emptying both streams first lets a test call run() repeatedly without an earlier case's
        // text showing up in a later comparison.
        m_out.str({});
        m_err.str({});
        return jobdb::runJobdb(words, m_out, m_err);
    }

    // Bare names of what lies in the test's folder. The iterator promises no order, so compare the
    // result with an empty list or sort it first.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        return names;
    }

    // m_temp must stay declared before m_dir: members are initialised in declaration order, and
    // m_dir takes its path from it.
    testsupport::TempFolder m_temp{"jobdb-line"};
    fs::path m_dir = m_temp.path(), m_previous;
    std::ostringstream m_out, m_err;
};

TEST_F(JobdbCommandLine, HelpAndVersionGoToStandardOutput)
{
    struct Case {
        std::vector<std::string> words;
        std::string firstLine;
    };
    // The general usage begins with the dump line plus its description, while `dump --help` ends
    // right after TABLE.DB, so comparing whole first lines tells the two texts apart.
    const std::string all = "usage: jobdb dump DIR/TABLE.DB     the table as tab-separated text";
    // Help wins wherever it stands: in `demo x -h` it comes after a folder name, and in `alias
    // --set /srv/jobs -h` after a complete option, yet the usage is still what gets printed.
    const Case cases[] = {
        {{"--help"}, all},
        {{"-h"}, all},
        {{"help"}, all},
        {{"demo", "--help"}, "usage: jobdb demo [--force] DIR"},
        {{"demo", "x", "-h"}, "usage: jobdb demo [--force] DIR"},
        {{"dump", "--help"}, "usage: jobdb dump DIR/TABLE.DB"},
        {{"schema", "-h"}, "usage: jobdb schema DIR/TABLE.DB"},
        {{"check", "--help"}, "usage: jobdb check [--folder DIR]"},
        {{"alias", "--help"}, "usage: jobdb alias [--file FILE] [--set DIR]"},
        {{"alias", "--set", "/srv/jobs", "-h"}, "usage: jobdb alias [--file FILE] [--set DIR]"},
        {{"jobs", "--help"}, "usage: jobdb jobs"},
        {{"board", "--help"}, "usage: jobdb board [--at \"YYYY-MM-DD HH:MM:SS.mmm\"]"},
        {{"--version"}, std::string("jobdb ") + JOBBOARD_VERSION},
    };
    for (const auto& c : cases) {
        // Prints the words of the failing case, since the checks below share the same lines for
        // the whole table.
        SCOPED_TRACE(::testing::PrintToString(c.words));
        EXPECT_EQ(run(c.words), 0);
        // Only the first line is compared, so the rest of a help text can change without touching
        // this table. Without a line feed, find gives npos and substr returns the whole text.
        EXPECT_EQ(m_out.str().substr(0, m_out.str().find('\n')), c.firstLine);
        EXPECT_EQ(m_err.str(), "");
        EXPECT_EQ(entries(), std::vector<std::string>{}) << "a word was taken as a path";
    }
}

TEST_F(JobdbCommandLine, WhatCannotRunGivesTheUsageOnStandardErrorAndExitsTwo)
{
    struct Case {
        std::vector<std::string> words;
        // An empty complaint means that standard error starts with the usage itself.
        std::string complaint; // the line before the usage, if any
        std::string usage;     // the usage's first line
    };
    const std::string all = "usage: jobdb dump DIR/TABLE.DB     the table as tab-separated text";
    // A wrong count of plain words gives the usage alone, while an unknown option or a missing
    // value is named first. `--file` with an empty word has its own complaint, different from that
    // for a value left out, as in `--folder` at the end of the line.
    const Case cases[] = {
        {{}, "", all},
        {{"--bogus"}, "jobdb: unknown option '--bogus'", all},
        {{"-"}, "jobdb: unknown option '-'", all},
        {{"frobnicate"}, "jobdb: unknown command 'frobnicate'", all},
        {{"demo"}, "", "usage: jobdb demo [--force] DIR"},
        {{"demo", "a", "b"}, "", "usage: jobdb demo [--force] DIR"},
        {{"demo", "-x"}, "jobdb: unknown option '-x'", "usage: jobdb demo [--force] DIR"},
        {{"demo", "--forse", "d"}, "jobdb: unknown option '--forse'", "usage: jobdb demo [--force] DIR"},
        {{"demo", "--force"}, "", "usage: jobdb demo [--force] DIR"},
        {{"dump"}, "", "usage: jobdb dump DIR/TABLE.DB"},
        {{"dump", "-T.DB"}, "jobdb: unknown option '-T.DB'", "usage: jobdb dump DIR/TABLE.DB"},
        {{"schema", "a.DB", "b.DB"}, "", "usage: jobdb schema DIR/TABLE.DB"},
        {{"check", "extra"}, "", "usage: jobdb check [--folder DIR]"},
        {{"check", "--folder"}, "jobdb: option '--folder' needs a value", "usage: jobdb check [--folder DIR]"},
        {{"alias", "--set"}, "jobdb: option '--set' needs a value", "usage: jobdb alias [--file FILE] [--set DIR]"},
        {{"alias", "--file", ""}, "jobdb: --file needs a file name", "usage: jobdb alias [--file FILE] [--set DIR]"},
        {{"alias", "jobs"}, "", "usage: jobdb alias [--file FILE] [--set DIR]"},
        {{"alias", "--get"}, "jobdb: unknown option '--get'", "usage: jobdb alias [--file FILE] [--set DIR]"},
        {{"jobs", "--all"}, "jobdb: unknown option '--all'", "usage: jobdb jobs"},
        {{"board", "--at"}, "jobdb: option '--at' needs a value", "usage: jobdb board [--at \"YYYY-MM-DD HH:MM:SS.mmm\"]"},
        {{"board", "stray"}, "", "usage: jobdb board [--at \"YYYY-MM-DD HH:MM:SS.mmm\"]"},
        {{"board", "--when", "x"}, "jobdb: unknown option '--when'", "usage: jobdb board [--at \"YYYY-MM-DD HH:MM:SS.mmm\"]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        EXPECT_EQ(run(c.words), 2);
        EXPECT_EQ(m_out.str(), "");
        // The error text is split so that its first two lines can be checked separately; a line
        // that is not there reads as an empty string.
        std::istringstream lines(m_err.str());
        std::string first, second;
        std::getline(lines, first);
        std::getline(lines, second);
        // For `demo` the first line must be the demo usage; for `demo -x` it must be the complaint
        // about '-x', with the usage pushed to the second line.
        EXPECT_EQ(first, c.complaint.empty() ? c.usage : c.complaint);
        // Without a complaint the second line is further usage text, or nothing, and the table
        // holds no expectation for it.
        if (!c.complaint.empty()) {
            EXPECT_EQ(second, c.usage);
        }
        EXPECT_EQ(entries(), std::vector<std::string>{}) << "a word was taken as a path";
    }
}

TEST_F(JobdbCommandLine, DemoRefusesToReplaceTablesUnlessForced)
{
    const std::string folder = (m_dir / "data").string();
    // Built here only to learn the file names the demo writes, so the expectations below follow
    // demoFileNames instead of repeating a list.
    const auto tables = demo::buildDemoDatabase(testsupport::kTestDay, paradox::writer::kFixedUpdateTime);
    // Each of these files alone must be enough to stop the command, the companions (.MB, .X05,
    // .PX) as much as the .DB files.
    for (const std::string taken : {"OrderHead.DB", "Options.DB", "OrderHead.MB", "OrderHead.X05", "Options.PX"}) {
        SCOPED_TRACE(taken);
        // Clears what the forced run of the previous round wrote; otherwise the refusal would name
        // more files than the one in `taken`. On the first round there is nothing to remove, which
        // is not an error.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // command looks at the folder.
        std::ofstream(fs::path(folder) / taken) << "the business's own table";
        // A table with a name the demo does not use: it must not appear in the message.
        std::ofstream(fs::path(folder) / "Customers.DB") << "not one of the demo's";

        EXPECT_EQ(run({"demo", folder}), 1);
        EXPECT_EQ(m_out.str(), "");
        EXPECT_EQ(m_err.str(), "jobdb: " + folder + " already holds " + taken
                      + "; nothing written (--force replaces them)\n");
        // The placeholder text is 24 bytes long; the same size after the refusal shows that the
        // file was not replaced.
        EXPECT_EQ(fs::file_size(fs::path(folder) / taken), std::string("the business's own table").size());
        // Two entries, the taken file and Customers.DB, are what the test itself put there; a
        // third would mean that the demo had begun writing before it refused.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "files written";

        EXPECT_EQ(run({"demo", "--force", folder}), 0) << m_err.str();
        EXPECT_EQ(m_out.str(), "demo job database written to " + folder + "\n");
        for (const auto& name : demo::demoFileNames(tables))
            EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / name)) << name;
        // A real table file is larger than the 24 bytes of placeholder text, so growth shows that
        // the forced run replaced it.
        EXPECT_GT(fs::file_size(fs::path(folder) / taken), std::string("the business's own table").size());
    }

    // Every file that is there is named, in the order they would be written.
    EXPECT_EQ(run({"demo", folder}), 1);
    // The last forced run left the full set in the folder. The list is built as the message has
    // it: a space before the first name and a comma with a space before each later one, as in " A,
    // B, C".
    std::string named;
    for (const auto& name : demo::demoFileNames(tables))
        named += (named.empty() ? " " : ", ") + name;
    EXPECT_EQ(m_err.str(), "jobdb: " + folder + " already holds" + named + "; nothing written (--force replaces them)\n");
    EXPECT_EQ(demo::demoFileNames(tables).size(), 7u) << named; // .DB .MB .PX .X05 .Y05, .DB .PX
}

TEST_F(JobdbCommandLine, DemoWritesIntoANewOrUnrelatedFolder)
{
    const fs::path unrelated = m_dir / "other";
    fs::create_directories(unrelated);
    std::ofstream(unrelated / "Customers.DB") << "x";
    // Neither level of new/deeper exists, so the command has to create both. The other folder
    // already holds a table, but under a name the demo does not write, and must be accepted
    // without --force.
    for (const fs::path& folder : {m_dir / "new" / "deeper", unrelated}) {
        SCOPED_TRACE(folder.string());
        EXPECT_EQ(run({"demo", folder.string()}), 0) << m_err.str();
        EXPECT_TRUE(fs::is_regular_file(folder / "OrderHead.DB"));
        EXPECT_TRUE(fs::is_regular_file(folder / "Options.DB"));
    }
}

} // namespace
