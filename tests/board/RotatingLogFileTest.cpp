// The journal's file: appended line by line, rotated by size with a bounded
// number of files, and passed over (never a failure of its writer) where it
// cannot be written.
#include "RotatingLogFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int filesIn(const fs::path& folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++n;
    return n;
}

TEST(RotatingLogFile, LinesAreAppendedToTheFileInAFolderItMakes)
{
    testsupport::TempFolder temp;
    const fs::path folder = temp.path() / "jobboard" / "logs";
    board::RotatingLogFile log({folder}, "jobboard", 1000, 5, "\r\n");
    ASSERT_TRUE(log.append("first"));
    ASSERT_TRUE(log.append("second"));
    EXPECT_EQ(log.file(), folder / "jobboard.log");
    EXPECT_EQ(contents(folder / "jobboard.log"), "first\r\nsecond\r\n");

    // A second writer (the watcher beside the board) appends to the same file.
    board::RotatingLogFile other({folder}, "jobboard", 1000, 5, "\r\n");
    ASSERT_TRUE(other.append("third"));
    EXPECT_EQ(contents(folder / "jobboard.log"), "first\r\nsecond\r\nthird\r\n");
}

// Lines of 10 bytes (with the line end) into files of at most 30: three a
// file; after 40 lines the newest file and four older ones are left, each
// older than the one before, and nothing else.
TEST(RotatingLogFile, AFullFileIsRotatedAndOnlyTheNewestFilesAreKept)
{
    testsupport::TempFolder temp;
    board::RotatingLogFile log({temp.path()}, "jobboard", 30, 5);
    for (int i = 0; i < 40; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "line %04d", i);
        ASSERT_TRUE(log.append(line));
    }
    EXPECT_EQ(filesIn(temp.path()), 5);
    EXPECT_EQ(contents(temp.path() / "jobboard.log"), "line 0039\n");
    EXPECT_EQ(contents(temp.path() / "jobboard.1.log"), "line 0036\nline 0037\nline 0038\n");
    EXPECT_EQ(contents(temp.path() / "jobboard.4.log"), "line 0027\nline 0028\nline 0029\n");
    EXPECT_FALSE(fs::exists(temp.path() / "jobboard.5.log"));
    for (const auto& entry : fs::directory_iterator(temp.path()))
        EXPECT_LE(fs::file_size(entry.path()), 30u) << entry.path();
}

// A line longer than the limit still gets a file of its own (the journal keeps
// every event), and the next line starts a new one.
TEST(RotatingLogFile, ALineLongerThanTheLimitStandsAlone)
{
    testsupport::TempFolder temp;
    board::RotatingLogFile log({temp.path()}, "jobboard", 8, 3);
    ASSERT_TRUE(log.append("short"));
    ASSERT_TRUE(log.append("a line far longer than eight bytes"));
    ASSERT_TRUE(log.append("next"));
    EXPECT_EQ(contents(temp.path() / "jobboard.2.log"), "short\n");
    EXPECT_EQ(contents(temp.path() / "jobboard.1.log"), "a line far longer than eight bytes\n");
    EXPECT_EQ(contents(temp.path() / "jobboard.log"), "next\n");
}

// The shared folder cannot be written (here a file stands where it should be
// made): the lines go to the next folder given, as the user's own.
TEST(RotatingLogFile, AFolderThatCannotBeWrittenIsPassedOver)
{
    testsupport::TempFolder temp;
    testsupport::writeText(temp.path() / "shared", "not a folder");
    const fs::path own = temp.path() / "own" / "logs";
    board::RotatingLogFile log({temp.path() / "shared" / "logs", own});
    ASSERT_TRUE(log.append("to the user's folder"));
    EXPECT_EQ(log.file(), own / "jobboard.log");
    EXPECT_EQ(contents(own / "jobboard.log"), "to the user's folder\n");

    board::RotatingLogFile nowhere({temp.path() / "shared" / "logs", fs::path()});
    EXPECT_FALSE(nowhere.append("dropped"));
    EXPECT_TRUE(nowhere.file().empty());
}

// A file that cannot be rotated (here the older names are folders that
// cannot be replaced) takes no more lines once it is full, so the journal
// never grows without bound.
TEST(RotatingLogFile, AFullFileThatCannotBeRotatedTakesNoMoreLines)
{
    testsupport::TempFolder temp;
    board::RotatingLogFile log({temp.path()}, "jobboard", 12, 2);
    fs::create_directories(temp.path() / "jobboard.1.log" / "held");
    ASSERT_TRUE(log.append("0123456789"));
    EXPECT_FALSE(log.append("0123456789"));
    EXPECT_EQ(contents(temp.path() / "jobboard.log"), "0123456789\n");
}

} // namespace
