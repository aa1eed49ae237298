// Setting the alias's folder in the text of an alias file: only the lines that
// must change do, and the board then reads the new folder from the text.

#include "AliasFileEdit.h"

#include "AsciiCase.h"
#include "IniFile.h"

#include <gtest/gtest.h>

namespace {

using jobdb::aliasPathProblem;
using jobdb::setAliasPath;

// One row of the edit table. `path` stands last with a default, so a row names a folder only when
// it needs another than /srv/jobs.
struct EditCase {
    const char* what;
    std::string before;
    // Compared byte for byte, so a comment, blank line or line end changed elsewhere in the text
    // fails the row too.
    std::string after;     // the whole text expected
    std::string path = "/srv/jobs";
};

// Each row is edited, compared, parsed back with the engine's own reader and edited a second time.
// A missing section is appended at the end of the text; a missing key goes right after the
// section's last key, Driver before Path.
TEST(AliasFileEdit, ChangesOnlyTheLinesTheAliasNeeds)
{
    // The commented-out header must not count as the section, nor its two Path lines as keys: all
    // seven lines stay and three live ones follow. Doubled backslashes are C++ escapes, so the
    // text itself holds \\office\tarrow\data.
    const std::string example = // the Windows example file, shortened: the section commented out
        "; Remove the ; before the section's three lines, with the Path of your data:\r\n"
        ";\r\n"
        ";[TarrowData]\r\n"
        ";Driver=PARADOX\r\n"
        ";Path=\\\\office\\tarrow\\data\r\n"
        ";\r\n"
        ";Path=T:\\Tarrow\\Data\r\n";
    // Where a line is rewritten, only its value changes: "Path = /old/jobs  " becomes "Path =
    // /srv/jobs", keeping the blanks around '=' but losing those at the end, and "  path=/old"
    // keeps its indent and lower case. With the section given twice, the Driver in the second part
    // is enough, so none is added to the first. In the byte-order mark row the lone \xE4 in the
    // comment survives, while the new path goes in as UTF-8, \xC3\xA4.
    const EditCase cases[] = {
        {"the example file, its section commented out", example,
         example + "[TarrowData]\r\nDriver=PARADOX\r\nPath=\\\\office\\tarrow\\data\r\n",
         "\\\\office\\tarrow\\data"},
        {"a section with its Path, blanks around '=' and other keys",
         "# jobs\n[TarrowData]\nDriver=PARADOX\nPath = /old/jobs  \nFullReadEvery=3\n; kept\n",
         "# jobs\n[TarrowData]\nDriver=PARADOX\nPath = /srv/jobs\nFullReadEvery=3\n; kept\n"},
        {"a section with neither Path nor Driver: both after its last key",
         "[TarrowData]\nFullReadEvery=3\nUSER NAME=JB\n; notes on the next section\n\n[Accounts]\nPath=/acc\n",
         "[TarrowData]\nFullReadEvery=3\nUSER NAME=JB\nDriver=PARADOX\nPath=/srv/jobs\n"
         "; notes on the next section\n\n[Accounts]\nPath=/acc\n"},
        {"a section with no keys at all",
         "[TarrowData]\n\n[Accounts]\nPath=/acc\n",
         "[TarrowData]\nDriver=PARADOX\nPath=/srv/jobs\n\n[Accounts]\nPath=/acc\n"},
        {"two sections, the alias second, no line end after its Path; keys before any section",
         "Path=/nowhere\n[Accounts]\nDriver=PARADOX\nPath=/acc\n[TarrowData]\nDriver=PARADOX\nPath=/old",
         "Path=/nowhere\n[Accounts]\nDriver=PARADOX\nPath=/acc\n[TarrowData]\nDriver=PARADOX\nPath=/srv/jobs"},
        {"CR LF kept, a Path added after the last key",
         "[TarrowData]\r\nDriver=PARADOX\r\nReadTimeout=20\r\n",
         "[TarrowData]\r\nDriver=PARADOX\r\nReadTimeout=20\r\nPath=/srv/jobs\r\n"},
        {"no line end after the last key, where the Path goes",
         "[TarrowData]\nDriver=PARADOX",
         "[TarrowData]\nDriver=PARADOX\nPath=/srv/jobs\n"},
        {"no line end after a comment, where the section goes",
         "; nothing yet",
         "; nothing yet\r\n[TarrowData]\r\nDriver=PARADOX\r\nPath=/srv/jobs\r\n"},
        {"duplicate Path lines: every one, the last being what counts",
         "[TarrowData]\nPath=/a\nDriver=PARADOX\nPath=/b\n",
         "[TarrowData]\nPath=/srv/jobs\nDriver=PARADOX\nPath=/srv/jobs\n"},
        {"the section twice, its Path in the first",
         "[TarrowData]\nPath=/a\n[Accounts]\nPath=/acc\n[TARROWDATA]\nDriver=PARADOX\n",
         "[TarrowData]\nPath=/srv/jobs\n[Accounts]\nPath=/acc\n[TARROWDATA]\nDriver=PARADOX\n"},
        {"section and key names in any letter case, blanks around the name",
         "[ tarrowDATA ] ; the jobs\ndriver=paradox\n  path=/old\n",
         "[ tarrowDATA ] ; the jobs\ndriver=paradox\n  path=/srv/jobs\n"},
        {"a Driver line with no value",
         "[TarrowData]\r\nDriver=\r\nPath=/old\r\n",
         "[TarrowData]\r\nDriver=PARADOX\r\nPath=/srv/jobs\r\n"},
        {"a header without its ']' opens no section",
         "[TarrowData\nPath=/old\n",
         "[TarrowData\nPath=/old\n[TarrowData]\nDriver=PARADOX\nPath=/srv/jobs\n"},
        {"a byte-order mark, and bytes that are not UTF-8 kept",
         "\xEF\xBB\xBF[TarrowData]\r\n; Auftr\xE4ge\r\nPath=C:\\Daten\\Auftr\xE4ge\r\n",
         "\xEF\xBB\xBF[TarrowData]\r\n; Auftr\xE4ge\r\nPath=C:\\Daten\\Auftr\xC3\xA4ge\r\nDriver=PARADOX\r\n",
         "C:\\Daten\\Auftr\xC3\xA4ge"},
        {"no file yet", "", "[TarrowData]\r\nDriver=PARADOX\r\nPath=/srv/jobs\r\n"},
        {"already so", "[TarrowData]\nDriver=PARADOX\nPath=/srv/jobs\n", "[TarrowData]\nDriver=PARADOX\nPath=/srv/jobs\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // CR LF is passed for every row, yet rows written with \n must keep \n. It shows only
        // where the text has no line end of its own, as in "; nothing yet" and the empty text.
        const auto edited = setAliasPath(c.before, "TarrowData", c.path, "\r\n");
        EXPECT_EQ(edited.text, c.after);
        // Only the "already so" row expects false here.
        EXPECT_EQ(edited.changed, c.before != c.after);
        // The board reads the new folder and a Paradox driver from it ...
        const auto ini = engine::IniFile::parse(edited.text);
        EXPECT_EQ(ini.value("TarrowData", "Path"), c.path);
        // An existing "driver=paradox" is left in its own case, hence the upper-casing. A missing
        // Driver becomes "" and fails as a plain mismatch.
        EXPECT_EQ(text::asciiUpperCopy(ini.value("TarrowData", "Driver").value_or("")), "PARADOX");
        // ... and every other section reads as before.
        EXPECT_EQ(ini.section("Accounts"), engine::IniFile::parse(c.before).section("Accounts"));
        // Set once more, nothing changes.
        const auto again = setAliasPath(edited.text, "TarrowData", c.path, "\r\n");
        // An edit that failed to recognise its own lines would add them again here.
        EXPECT_FALSE(again.changed);
        EXPECT_EQ(again.text, edited.text);
    }
}

TEST(AliasFileEdit, ANewFileEndsItsLinesAsAsked)
{
    // An empty text has no line end to copy, so the last argument decides.
    EXPECT_EQ(setAliasPath("", "TarrowData", "/srv/jobs", "\n").text, "[TarrowData]\nDriver=PARADOX\nPath=/srv/jobs\n");
    // The text's own line end wins over the one for a new file.
    EXPECT_EQ(setAliasPath("; x\n", "TarrowData", "/j", "\r\n").text, "; x\n[TarrowData]\nDriver=PARADOX\nPath=/j\n");
}

TEST(AliasFileEdit, RefusesAFolderTheFileCannotHold)
{
    // True means the path is accepted. A line break would end the Path line early, and "\n[Other]"
    // would even open a new section; a leading blank would be lost on reading back. Blanks inside
    // a path are fine. The length 9 (4 + 1 + 4) keeps the NUL and what follows it, where a plain
    // literal would stop at "/srv".
    const std::pair<std::string, bool> cases[] = {
        {"C:\\Daten\\Auftr\xC3\xA4ge", true},
        {"\\\\office\\tarrow\\data", true},
        {"/srv/my jobs", true},
        {"", false},
        {"/srv/jobs\n[Other]", false},
        {"C:\\jobs\r", false},
        {std::string("/srv\0jobs", 9), false},
        {" /srv/jobs", false},
        {"/srv/jobs\t", false},
    };
    for (const auto& [path, fine] : cases) {
        SCOPED_TRACE(::testing::PrintToString(path));
        // No value means no problem, hence the negation. The text after << tells why a good path
        // was refused.
        EXPECT_EQ(!aliasPathProblem(path).has_value(), fine) << aliasPathProblem(path).value_or("");
    }
}

} // namespace
