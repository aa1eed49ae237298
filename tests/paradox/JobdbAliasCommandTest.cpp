// `jobdb alias` reading and setting the alias's folder in an alias file, and
// `jobdb check --folder` opening a folder's tables through that alias before
// any file names it.

#include "AliasFileEdit.h"
#include "Commands.h"
#include "NativePath.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using paradox::pathFromUtf8;

// Binary mode keeps \r\n as it is on Windows, so the tests can compare line ends. A file that
// cannot be opened reads as an empty string.
std::string readBytes(const std::string& file)
{
    std::ifstream in(pathFromUtf8(file), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lists one level only, files and folders alike. The iterator promises no order, so comparing the
// result with a fixed list works just for a single name.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(paradox::utf8FromPath(e.path().filename()));
    return names;
}

// Runs commands inside the process and keeps what they print. GoogleTest makes a new fixture for
// each test, so each has its own temporary folder.
class JobdbAlias : public ::testing::Test {
protected:
    using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&,
                            const jobdata::DataModuleSettings&);

    // Goes through the command line's own dispatch, so the first word is the command's name. The
    // streams are emptied first, and m_out and m_err then hold the output of the last command
    // alone.
    int run(const std::vector<std::string>& words)
    {
        m_out.str({});
        m_err.str({});
        return jobdb::runJobdb(words, m_out, m_err);
    }
    // A command with the alias files searched in this order.
    int runWith(Command command, const std::vector<std::string>& args, const std::vector<std::string>& aliasFiles)
    {
        m_out.str({});
        m_err.str({});
        // Calls the command's function directly, so args leave out its name. The search list is
        // replaced as a whole, which keeps the machine's own alias files out of the test.
        jobdata::DataModuleSettings settings;
        settings.aliasFiles = aliasFiles;
        return command(args, m_out, m_err, settings);
    }

    testsupport::TempFolder m_temp{"jobdb-alias"};
    std::ostringstream m_out, m_err;
};

TEST_F(JobdbAlias, SetThenReadGivesTheFolderBackAndKeepsEveryOtherLine)
{
    const std::string file = m_temp.file("aliases.ini");
    const std::string folder = m_temp.file("Auftr\xC3\xA4ge");
    // The other section has a Path of its own and the lines end in \r\n, so an edit that took the
    // first Path it met, or rewrote the line ends, would show in the comparison below.
    testsupport::writeText(pathFromUtf8(file), "; the office's data\r\n[Accounts]\r\nDriver=PARADOX\r\nPath=/acc\r\n\r\n"
                                               "[TarrowData]\r\nDriver=PARADOX\r\nPath=/old\r\nReadTimeout=20\r\n");

    EXPECT_EQ(run({"alias", "--file", file}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), "/old\n");

    EXPECT_EQ(run({"alias", "--file", file, "--set", folder}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), file + ": TarrowData names " + folder + "\n");
    EXPECT_EQ(m_err.str(), "");
    EXPECT_EQ(readBytes(file), "; the office's data\r\n[Accounts]\r\nDriver=PARADOX\r\nPath=/acc\r\n\r\n"
                               "[TarrowData]\r\nDriver=PARADOX\r\nPath=" + folder + "\r\nReadTimeout=20\r\n");
    // The list also shows that setting an alias does not create the folder it names.
    EXPECT_EQ(namesIn(m_temp.path()), std::vector<std::string>{"aliases.ini"}) << "a temporary file was left";

    EXPECT_EQ(run({"alias", "--file", file}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), folder + "\n");

    // Named already: the file is not written again.
    fs::last_write_time(pathFromUtf8(file), fs::last_write_time(pathFromUtf8(file)) - std::chrono::hours(24));
    // The time is moved back a day so that a rewrite would show even on a file system with coarse
    // times. It is read back instead of computed because the stored value may be rounded. The
    // command below also gives its options in the other order.
    const auto written = fs::last_write_time(pathFromUtf8(file));
    EXPECT_EQ(run({"alias", "--set", folder, "--file", file}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), file + ": TarrowData already names " + folder + "\n");
    EXPECT_EQ(fs::last_write_time(pathFromUtf8(file)), written);
}

TEST_F(JobdbAlias, SetMakesTheFileAndItsFolders)
{
    // Neither config nor jobboard exists yet; the command has to make both before it can write.
    const std::string file = m_temp.file("config/jobboard/aliases.ini");
    EXPECT_EQ(run({"alias", "--set", "\\\\office\\tarrow\\data", "--file", file}), 0) << m_err.str();
    const std::string end(jobdb::kNewAliasFileLineEnd);
    EXPECT_EQ(readBytes(file), "[TarrowData]" + end + "Driver=PARADOX" + end + "Path=\\\\office\\tarrow\\data" + end);
}

// A line break would end the Path line early, and what follows would be read as lines of its own:
// "/srv/jobs\n[Other]" would start a new section. Blanks at the ends would be lost on reading, so
// the alias would name another folder than the one given.
TEST_F(JobdbAlias, AFolderTheFileCannotHoldIsRefusedAndNothingIsWritten)
{
    const std::string file = m_temp.file("aliases.ini");
    const std::string before = "[TarrowData]\nDriver=PARADOX\nPath=/old\n";
    testsupport::writeText(pathFromUtf8(file), before);
    struct Case {
        std::vector<std::string> words;
        std::string complaint;
        std::string usage;
    };
    const std::string alias = "usage: jobdb alias [--file FILE] [--set DIR]";
    const std::string check = "usage: jobdb check [--folder DIR]";
    const Case cases[] = {
        {{"alias", "--file", file, "--set", "/srv/jobs\n[Other]"}, "the folder given to --set holds a line break", alias},
        {{"alias", "--set", "C:\\jobs\r\n", "--file", file}, "the folder given to --set holds a line break", alias},
        {{"alias", "--file", file, "--set", ""}, "the folder given to --set is empty", alias},
        {{"alias", "--file", file, "--set", " /srv/jobs"},
         "the folder given to --set begins or ends with a blank, which the alias file drops", alias},
        {{"check", "--folder", "/srv/jobs\nPath=/elsewhere"}, "the folder given to --folder holds a line break", check},
        {{"check", "--folder", ""}, "the folder given to --folder is empty", check},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        // Status 2 stands for arguments that are refused, and the usage line follows the
        // complaint; a command that was understood but failed gives 1 in the other tests.
        EXPECT_EQ(run(c.words), 2);
        EXPECT_EQ(m_out.str(), "");
        EXPECT_EQ(m_err.str(), "jobdb: " + c.complaint + "\n" + c.usage + "\n");
        // The contents and the list of names together rule out both a changed file and a temporary
        // one left behind.
        EXPECT_EQ(readBytes(file), before);
        EXPECT_EQ(namesIn(m_temp.path()), std::vector<std::string>{"aliases.ini"});
    }
}

TEST_F(JobdbAlias, ReadsTheFirstFileInSearchOrderThatHasTheAlias)
{
    const std::string user = m_temp.file("user.ini"), system = m_temp.file("system.ini");
    struct Case {
        const char* what;
        const char* userText; // null: no such file
        const char* systemText;
        int status;
        std::string out, err;
    };
    const std::string none = "jobdb: no alias TarrowData in ";
    // The first file that has the section decides, even when it names no folder: the last case
    // fails and does not go on to the system's file. Section and key names match without case,
    // blanks around the value are dropped, a byte order mark is skipped, and a section behind a
    // semicolon does not count.
    const Case cases[] = {
        {"no files", nullptr, nullptr, 1, "", none + user + " (no such file) or " + system + " (no such file)\n"},
        {"neither has the section", "[Accounts]\nPath=/acc\n", ";[TarrowData]\n;Path=T:\\Tarrow\\Data\n", 1, "",
         none + user + " or " + system + "\n"},
        {"the system's only", nullptr, "[TarrowData]\nPath=/system\n", 0, "/system\n", ""},
        {"the user's without it, then the system's", "[Accounts]\nPath=/acc\n", "[tarrowdata]\nPATH = /system \n", 0,
         "/system\n", ""},
        {"the user's first", "\xEF\xBB\xBF[TarrowData]\r\nPath=/user\r\n", "[TarrowData]\nPath=/system\n", 0, "/user\n",
         ""},
        {"the user's names no folder", "[TarrowData]\nDriver=PARADOX\n", "[TarrowData]\nPath=/system\n", 1, "",
         "jobdb: alias TarrowData in " + user + " names no folder (Path=)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case wrote, since a null text means that the file must not
        // exist. Removing an absent file is no error.
        fs::remove(pathFromUtf8(user));
        fs::remove(pathFromUtf8(system));
        if (c.userText)
            testsupport::writeText(pathFromUtf8(user), c.userText);
        if (c.systemText)
            testsupport::writeText(pathFromUtf8(system), c.systemText);
        EXPECT_EQ(runWith(jobdb::runAlias, {}, {user, system}), c.status);
        EXPECT_EQ(m_out.str(), c.out);
        EXPECT_EQ(m_err.str(), c.err);
    }
}

// Reading and setting choose differently: reading takes the first file with the alias, while
// setting goes to the system-wide one, second in this list, even though the user's file already
// has the section. The user's file must stay as it was.
TEST_F(JobdbAlias, SetWritesTheSystemWideFileUnlessAnotherIsNamed)
{
    const std::string user = m_temp.file("user/aliases.ini"), system = m_temp.file("system/aliases.ini");
    const std::string userText = "[TarrowData]\nDriver=PARADOX\nPath=/user\n";
    testsupport::writeText(pathFromUtf8(user), userText);

    EXPECT_EQ(runWith(jobdb::runAlias, {"--set", "/srv/jobs"}, {user, system}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), system + ": TarrowData names /srv/jobs\n");
    const std::string end(jobdb::kNewAliasFileLineEnd);
    EXPECT_EQ(readBytes(system), "[TarrowData]" + end + "Driver=PARADOX" + end + "Path=/srv/jobs" + end);
    EXPECT_EQ(readBytes(user), userText);
}

// Adds a folder with the demo tables and an empty one. The two alias files are only named here;
// each test writes those it needs, so in the others they do not exist.
class JobdbCheckFolder : public JobdbAlias {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without
        // its tables.
        ASSERT_EQ(run({"demo", m_demo}), 0) << m_err.str();
        fs::create_directories(pathFromUtf8(m_empty));
    }

    // These initialisers use m_temp, which is ready because the base class is constructed first.
    // The accented folder name takes a UTF-8 path through the whole command.
    std::string m_demo = m_temp.file("Auftr\xC3\xA4ge"), m_empty = m_temp.file("empty");
    std::string m_user = m_temp.file("user.ini"), m_system = m_temp.file("system.ini");
};

// The system's temporary folder, set to `folder` while the object lives.
class TemporaryFolderSetTo {
public:
    // m_was gets its value from its initialiser, which runs before this body, so the old folder is
    // noted before it is replaced.
    explicit TemporaryFolderSetTo(const std::string& folder) { set(folder); }
    ~TemporaryFolderSetTo() { set(m_was); }

private:
    static void set(const std::string& folder)
    {
#ifdef _WIN32
        _putenv_s("TMP", folder.c_str());
        _putenv_s("TEMP", folder.c_str());
#else
        // An empty string stands for a variable that was not set. It is removed here, since setenv
        // would leave it present but empty; on Windows _putenv_s removes a variable when given an
        // empty value.
        if (folder.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", folder.c_str(), 1);
#endif
    }
    static std::string current()
    {
        const char* value = std::getenv(
#ifdef _WIN32
            "TMP"
#else
            "TMPDIR"
#endif
        );
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        return value ? value : "";
    }
    std::string m_was = current();
};

TEST_F(JobdbCheckFolder, OpensTheTablesOfTheFolderAsTheBoardWould)
{
    // The alias it is opened through is a file of its own in the temporary
    // folder, gone when the check ends; what is said names the file the
    // alias is to be written in.
    const std::string scratch = m_temp.file("scratch");
    // The folder has to exist before it is named as the temporary one, because the check writes
    // its alias file there.
    fs::create_directories(pathFromUtf8(scratch));
    {
        const TemporaryFolderSetTo temporary(scratch);
        // The inner block ends right after the check, so the former temporary folder is back
        // before the results are compared.
        EXPECT_EQ(runWith(jobdb::runCheck, {"--folder", m_demo}, {m_user, m_system}), 0) << m_err.str();
    }
    EXPECT_EQ(m_err.str(), "");
    EXPECT_EQ(m_out.str(), "alias\tTarrowData\t" + m_system + "\n"
                           "folder\t" + m_demo + "\n"
                           "table\tOrderHead.DB\t38 rows\tindex DueDate on DueDate (OrderHead.X05)\n"
                           "table\tOptions.DB\t8 rows\n");
    EXPECT_TRUE(fs::is_empty(pathFromUtf8(scratch)));
    EXPECT_FALSE(fs::exists(pathFromUtf8(m_system)));
}

TEST_F(JobdbCheckFolder, AFolderWithoutTheTablesFailsNamingTheTable)
{
    // The folder exists, so the alias opens and the first table asked for, OrderHead.DB, is what
    // fails. With a folder that does not exist, the failure comes earlier and the message is about
    // the folder and the alias.
    EXPECT_EQ(run({"check", "--folder", m_empty}), 1);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(m_err.str(), paradox::joinPath(m_empty, "OrderHead.DB") + ": file not found.\n");

    const std::string missing = m_temp.file("missing");
    // runWith is needed because the message names the system-wide alias file, which has to be the
    // one in the test's folder.
    EXPECT_EQ(runWith(jobdb::runCheck, {"--folder", missing}, {m_user, m_system}), 1);
    EXPECT_NE(m_err.str().find("The folder '" + missing + "' of alias 'TarrowData' (" + m_system + ") does not exist"),
              std::string::npos)
        << m_err.str();
}

TEST_F(JobdbCheckFolder, TheSystemWideAliasKeepsItsOtherKeysAndIsNotWritten)
{
    // The system-wide alias names a user, which needs a login nobody gives
    // here; the user's own file, which the board would read first, does not
    // count: the setup writes the system-wide one.
    const std::string systemText = "; ours\n[TarrowData]\nDriver=PARADOX\nPath=/elsewhere\nUSER NAME=JB\n";
    testsupport::writeText(pathFromUtf8(m_system), systemText);
    // The user's file points to the empty folder, so if it were used the error would be about
    // OrderHead.DB not being found, not about the connection.
    testsupport::writeText(pathFromUtf8(m_user), "[TarrowData]\nDriver=PARADOX\nPath=" + m_empty + "\n");
    EXPECT_EQ(runWith(jobdb::runCheck, {"--folder", m_demo}, {m_user, m_system}), 1);
    EXPECT_EQ(m_err.str(), "Cannot connect to database 'JobsDB'.\n");
    EXPECT_EQ(readBytes(m_system), systemText);

    // The reverse of the case above: now only the user's file names a user. Success shows that its
    // keys are not taken over, and the folder line shows that --folder replaces the Path of the
    // system-wide section.
    testsupport::writeText(pathFromUtf8(m_system), "[TarrowData]\nPath=/elsewhere\nFullReadEvery=5\n");
    testsupport::writeText(pathFromUtf8(m_user), "[TarrowData]\nDriver=PARADOX\nPath=" + m_empty + "\nUSER NAME=JB\n");
    EXPECT_EQ(runWith(jobdb::runCheck, {"--folder", m_demo}, {m_user, m_system}), 0) << m_err.str();
    EXPECT_NE(m_out.str().find("folder\t" + m_demo + "\n"), std::string::npos) << m_out.str();
}

} // namespace
