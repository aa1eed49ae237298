/*
 * Checks how a database alias is found in ini files, what each fault's message says and where the
 * files are looked for. The fixture keeps real paths in a temporary folder; case tables name them
 * by placeholders such as {USER}, filled in at run time, when the paths are known. Each lookup
 * case removes both alias files, writes its own and calls AliasConfig::find with the user file
 * first. Search paths are worked out from a map posing as the environment, save in one Windows
 * test that changes the process's own. The last test carries an alias fault through
 * engine::Database.
 */
#include "DataSupport.h"

#include "AliasConfig.h"

#include <gtest/gtest.h>

#include <map>

using engine::AliasConfig;

namespace datatest {
namespace {

namespace fs = std::filesystem;

// A user and a system alias file in a temporary folder, with a real data
// folder, a plain file and a missing folder for Path to name.
class AliasFiles : public ::testing::Test {
protected:
    // Makes only the data folder and the plain file. Neither alias file is written, so a test
    // starts with none, and m_gone must stay uncreated for the missing-folder cases to hold.
    void SetUp() override
    {
        m_user = (m_temp.path() / "home" / "jobboard" / "aliases.ini").string();
        m_system = (m_temp.path() / "etc" / "jobboard" / "aliases.ini").string();
        m_data = (m_temp.path() / "jobs").string();
        m_plain = (m_temp.path() / "jobs.txt").string();
        m_gone = (m_temp.path() / "gone").string();
        fs::create_directories(m_data);
        writeText(m_plain, "not a folder");
    }

    // Puts in the places of {USER}, {SYSTEM}, {DATA}, {PLAIN} and {GONE}.
    std::string fill(std::string text) const
    {
        const std::pair<std::string, std::string> names[] = {
            {"{USER}", m_user}, {"{SYSTEM}", m_system}, {"{DATA}", m_data}, {"{PLAIN}", m_plain}, {"{GONE}", m_gone}};
        // The search resumes after the text just put in, so a path that itself held the
        // placeholder could not make the loop run for ever. A name may occur more than once or not
        // at all.
        for (const auto& [from, to] : names)
            for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        return text;
    }

    // nullopt writes no file, which is not the same as an empty one: the error messages name only
    // files that exist. A file left by an earlier call is not removed here, so a loop over cases
    // has to do that first.
    void writeFiles(const std::optional<std::string>& user, const std::optional<std::string>& system) const
    {
        if (user)
            writeText(m_user, fill(*user));
        if (system)
            writeText(m_system, fill(*system));
    }

    // The order is part of what is tested: find takes the first file that has the section.
    std::vector<std::string> files() const { return {m_user, m_system}; }

    TempFolder m_temp;
    std::string m_user, m_system, m_data, m_plain, m_gone;
};

// One faulty setup and the whole message it must give. The file texts and the message may all hold
// placeholders.
struct BadAlias {
    const char* what;
    std::optional<std::string> user;
    std::optional<std::string> system;
    const char* message;
};

// The message is compared in full, so its wording, the file it blames and the limits it quotes are
// all fixed here. A change to any of them in the engine needs the same change in this table.
TEST_F(AliasFiles, EachFaultIsReportedWithWhereItWasFound)
{
    const BadAlias cases[] = {
        {"no alias file at all", std::nullopt, std::nullopt,
         "Unknown database alias 'TarrowData': no alias file was found (looked for {USER} and {SYSTEM})"},
        {"only another alias", "[Accounts]\nDriver=PARADOX\nPath={DATA}\n", std::nullopt,
         "Unknown database alias 'TarrowData': no [TarrowData] section in {USER}"},
        {"neither file has it", "[Accounts]\nDriver=PARADOX\nPath={DATA}\n", "; nothing here\n",
         "Unknown database alias 'TarrowData': no [TarrowData] section in {USER} and {SYSTEM}"},
        {"a key named like the alias is no section", "[Accounts]\nTarrowData=1\n", std::nullopt,
         "Unknown database alias 'TarrowData': no [TarrowData] section in {USER}"},
        {"no driver", "[TarrowData]\nPath={DATA}\n", std::nullopt,
         "Alias 'TarrowData' in {USER} names no driver (Driver=PARADOX)"},
        {"an empty driver", "[TarrowData]\nDriver=\nPath={DATA}\n", std::nullopt,
         "Alias 'TarrowData' in {USER} names no driver (Driver=PARADOX)"},
        {"another driver", "[TarrowData]\nDriver=INTRBASE\nPath={DATA}\n", std::nullopt,
         "Alias 'TarrowData' in {USER} names the driver 'INTRBASE'; only PARADOX is available"},
        {"no path", "[TarrowData]\nDriver=PARADOX\n", std::nullopt,
         "Alias 'TarrowData' in {USER} names no folder (Path=)"},
        {"an empty path", "[TarrowData]\nDriver=PARADOX\nPath=   \n", std::nullopt,
         "Alias 'TarrowData' in {USER} names no folder (Path=)"},
        {"a missing folder", "[TarrowData]\nDriver=PARADOX\nPath={GONE}\n", std::nullopt,
         "The folder '{GONE}' of alias 'TarrowData' ({USER}) does not exist"},
        {"a file for a folder", "[TarrowData]\nDriver=PARADOX\nPath={PLAIN}\n", std::nullopt,
         "The path '{PLAIN}' of alias 'TarrowData' ({USER}) is not a folder"},
        // The first file with the section decides, even when a later one would do.
        {"a broken user alias hides a good system one", "[TarrowData]\nDriver=DBASE\nPath={DATA}\n",
         "[TarrowData]\nDriver=PARADOX\nPath={DATA}\n",
         "Alias 'TarrowData' in {USER} names the driver 'DBASE'; only PARADOX is available"},
        {"the system file's fault is reported against it", "[Accounts]\nDriver=PARADOX\nPath={DATA}\n",
         "[TarrowData]\nDriver=PARADOX\nPath={GONE}\n",
         "The folder '{GONE}' of alias 'TarrowData' ({SYSTEM}) does not exist"},
        {"a read setting that is no number", "[TarrowData]\nDriver=PARADOX\nPath={DATA}\nFullReadEvery=often\n",
         std::nullopt, "Alias 'TarrowData' in {USER}: FullReadEvery=often is not a whole number from 1 to 10000"},
        {"a read setting of nought", "[TarrowData]\nDriver=PARADOX\nPath={DATA}\nFullReadEvery=0\n", std::nullopt,
         "Alias 'TarrowData' in {USER}: FullReadEvery=0 is not a whole number from 1 to 10000"},
        {"a time limit out of range", "[TarrowData]\nDriver=PARADOX\nPath={DATA}\nReadTimeout=-5\n", std::nullopt,
         "Alias 'TarrowData' in {USER}: ReadTimeout=-5 is not a whole number from 1 to 3600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files outlast a case, so both go before the next is written; removing one that is not
        // there is no error. Without this, the system file of "neither file has it" would still be
        // there for the next case, whose message would then name {USER} and {SYSTEM} instead of
        // {USER} alone.
        fs::remove(m_user);
        fs::remove(m_system);
        writeFiles(c.user, c.system);
        EXPECT_EQ(engineError([&] { AliasConfig::find("TarrowData", files()); }), fill(c.message));
    }
}

// One setup that must succeed, with the file that should supply the alias and the folder it should
// name.
struct GoodAlias {
    const char* what;
    std::optional<std::string> user;
    std::optional<std::string> system;
    const char* file;   // {USER} or {SYSTEM}
    const char* path;
};

TEST_F(AliasFiles, TheFirstFileWithTheSectionGivesTheAlias)
{
    // A second folder that really exists. Were it missing, a lookup that wrongly chose it would
    // fail as a missing folder instead of showing the wrong path.
    const std::string other = (m_temp.path() / "other").string();
    fs::create_directories(other);
    // Besides the choice of file, these cases fix how a file is read: section, key and driver
    // names match in any case, blanks around a value are dropped, and a byte-order mark or mixed
    // line ends do no harm.
    const GoodAlias cases[] = {
        {"user file wins", "[TarrowData]\nDriver=PARADOX\nPath={DATA}\n",
         "[TarrowData]\nDriver=PARADOX\nPath=" + other + "\n", "{USER}", "{DATA}"},
        {"user file without the section", "[Accounts]\nDriver=PARADOX\nPath=" + other + "\n",
         "[TarrowData]\nDriver=PARADOX\nPath={DATA}\n", "{SYSTEM}", "{DATA}"},
        {"no user file", std::nullopt, "[TarrowData]\nDriver=PARADOX\nPath={DATA}\n", "{SYSTEM}", "{DATA}"},
        {"names in any case", "[tarrowDATA]\ndRiVeR = paradox\nPATH =  {DATA}  \n", std::nullopt, "{USER}", "{DATA}"},
        {"comments, blank lines and a byte-order mark",
         "\xEF\xBB\xBF; aliases\n\n[Accounts]\nPath=" + other + "\n# the jobs\n[TarrowData]\r\nDriver=PARADOX\r\nPath={DATA}\r\n",
         std::nullopt, "{USER}", "{DATA}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(m_user);
        fs::remove(m_system);
        writeFiles(c.user, c.system);
        // An exception is noted against its own case and the loop goes on; uncaught, it would end
        // the test and hide the results of the later cases.
        try {
            const auto alias = AliasConfig::find("TarrowData", files());
            EXPECT_EQ(alias.file, fill(c.file));
            EXPECT_EQ(alias.path, fill(c.path));
            // The driver comes back in capitals even where the file says "paradox", and the name
            // as the caller spelt it: the section [tarrowDATA] still gives "TarrowData".
            EXPECT_EQ(alias.driver, "PARADOX");
            EXPECT_EQ(alias.name, "TarrowData");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(AliasFiles, EveryKeyOfTheSectionIsKeptUpperCased)
{
    writeFiles("[TarrowData]\nDriver=PARADOX\nPath={DATA}\nUser Name=Fred\nlangdriver=ascii\n", std::nullopt);
    const auto alias = AliasConfig::find("tarrowdata", files());
    // Only the key names are put in capitals; "Fred" and "ascii" keep their case, and the blank
    // inside "User Name" stays. Comparing the whole map also catches a key too many.
    const std::map<std::string, std::string> expected = {
        {"DRIVER", "PARADOX"}, {"PATH", m_data}, {"USER NAME", "Fred"}, {"LANGDRIVER", "ascii"}};
    EXPECT_EQ(alias.params, expected);
}

TEST_F(AliasFiles, TheReadSettingsHaveDefaultsAndTakeTheSectionsValues)
{
    // With neither key present the defaults apply. The second find must read the file anew to see
    // the changed values; 1 is also the lowest FullReadEvery accepted.
    writeFiles("[TarrowData]\nDriver=PARADOX\nPath={DATA}\n", std::nullopt);
    const auto plain = AliasConfig::find("TarrowData", files());
    EXPECT_EQ(plain.fullReadEvery, 12);
    EXPECT_EQ(plain.readTimeoutSeconds, 10);
    writeFiles("[TarrowData]\nDriver=PARADOX\nPath={DATA}\nfullreadevery=1\nReadTimeout=30\n", std::nullopt);
    const auto set = AliasConfig::find("TarrowData", files());
    EXPECT_EQ(set.fullReadEvery, 1);
    EXPECT_EQ(set.readTimeoutSeconds, 30);
}

// A variable missing from the map counts as unset, while one mapped to "" is set but empty. The
// expected paths may be an empty list.
struct SearchCase {
    const char* what;
    std::map<std::string, std::string> environment;
    std::vector<std::string> paths;
};

// Each case's environment gives its paths, in order.
template <std::size_t N>
void expectSearchPaths(const SearchCase (&cases)[N])
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps unset and empty apart, as nullopt and an empty string, so that both can be tried
        // without touching the real environment.
        const auto getenv = [&](const char* name) -> std::optional<std::string> {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        EXPECT_EQ(AliasConfig::searchPaths(getenv), c.paths);
    }
}

TEST(AliasSearchPaths, UserFolderComesFromXdgConfigHomeElseHome)
{
#ifdef _WIN32
    GTEST_SKIP() << "the Windows places are the application-data folders";
#else
    // Stands last in every case, and alone when no variable is set, since it depends on neither of
    // them.
    const std::string system = "/etc/xdg/jobboard/aliases.ini";
    const SearchCase cases[] = {
        {"both set", {{"XDG_CONFIG_HOME", "/home/ann/cfg"}, {"HOME", "/home/ann"}},
         {"/home/ann/cfg/jobboard/aliases.ini", system}},
        {"only HOME", {{"HOME", "/home/ann"}}, {"/home/ann/.config/jobboard/aliases.ini", system}},
        {"only XDG_CONFIG_HOME", {{"XDG_CONFIG_HOME", "/srv/cfg"}}, {"/srv/cfg/jobboard/aliases.ini", system}},
        {"a relative XDG_CONFIG_HOME is ignored", {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/ann"}},
         {"/home/ann/.config/jobboard/aliases.ini", system}},
        {"an empty XDG_CONFIG_HOME is ignored", {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/ann"}},
         {"/home/ann/.config/jobboard/aliases.ini", system}},
        {"neither", {}, {system}},
    };
    expectSearchPaths(cases);
#endif
}

TEST(AliasSearchPaths, WindowsLooksInTheRoamingThenTheCommonApplicationData)
{
#ifndef _WIN32
    GTEST_SKIP() << "the other systems' places are the XDG folders";
#else
    // A variable that is not set adds no path, so with neither there is nothing to search, unlike
    // the XDG systems with their fixed system file.
    const SearchCase cases[] = {
        {"both set", {{"APPDATA", "C:\\Users\\Jürgen\\AppData\\Roaming"}, {"PROGRAMDATA", "C:\\ProgramData"}},
         {"C:\\Users\\Jürgen\\AppData\\Roaming\\jobboard\\aliases.ini", "C:\\ProgramData\\jobboard\\aliases.ini"}},
        {"a roaming profile on a UNC share", {{"APPDATA", "\\\\office\\profiles\\Łukasz\\AppData\\Roaming"}},
         {"\\\\office\\profiles\\Łukasz\\AppData\\Roaming\\jobboard\\aliases.ini"}},
        {"only the common folder", {{"PROGRAMDATA", "D:\\Gemeinsame Daten"}},
         {"D:\\Gemeinsame Daten\\jobboard\\aliases.ini"}},
        {"neither", {}, {}},
    };
    expectSearchPaths(cases);
#endif
}

// The process's own environment, read wide: a profile folder with a letter
// outside the ANSI code page (Ł beside ü) comes through whole.
TEST(AliasSearchPaths, WindowsReadsTheApplicationDataFolderInFull)
{
#ifndef _WIN32
    GTEST_SKIP() << "Windows only: elsewhere the environment is bytes";
#else
    const wchar_t* before = _wgetenv(L"APPDATA");
    // Copied before the variable is changed, as the pointer from _wgetenv may not outlive that. If
    // APPDATA was unset, the text is just "APPDATA=", which removes it again.
    const std::wstring restore = std::wstring(L"APPDATA=") + (before ? before : L"");
    _wputenv(L"APPDATA=C:\\Users\\\u0141ukasz M\u00FCller\\AppData\\Roaming");
    const auto paths = AliasConfig::searchPaths();
    // Put back before the assertions, because a failing ASSERT_FALSE leaves the test at once. That
    // assertion in turn keeps front() from being called on an empty list.
    _wputenv(restore.c_str());
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), "C:\\Users\\Łukasz Müller\\AppData\\Roaming\\jobboard\\aliases.ini");
#endif
}

TEST(AliasConnection, ConnectingReportsTheAliasFaultAndStaysDisconnected)
{
    TempFolder temp;
    const std::string file = (temp.path() / "aliases.ini").string();
    writeText(file, "[TarrowData]\nDriver=PARADOX\nPath=" + (temp.path() / "nowhere").string() + "\n");
    engine::Database db("JobsData");
    db.setAliasName("TarrowData");
    // Names the one file to read, so the result does not hang on aliases set up on the machine
    // running the test.
    db.setAliasFiles({file});
    EXPECT_EQ(engineError([&] { db.connect(); }),
              "The folder '" + (temp.path() / "nowhere").string() + "' of alias 'TarrowData' (" + file
                  + ") does not exist");
    EXPECT_FALSE(db.connected());

    // Once the folder is there the same component connects.
    std::filesystem::create_directories(temp.path() / "nowhere");
    // The alias must be looked up again on each attempt; a fault remembered from the first would
    // make this call fail too.
    db.connect();
    EXPECT_TRUE(db.connected());
    EXPECT_EQ(db.folder(), (temp.path() / "nowhere").string());
}

} // namespace
} // namespace datatest
