/*
 * Checks the conversion between UTF-8 text and the system's paths, the joining and splitting of
 * path text, and the opening of files by their UTF-8 names. Tables of cases carry the
 * expectations, which differ by system: on Windows a path is wide text and a backslash separates,
 * elsewhere it is bytes and a backslash is an ordinary character. Plain string literals with
 * letters outside ASCII are compared as UTF-8, so the file has to be compiled with UTF-8 as its
 * execution character set.
 */
#include "ByteSource.h"
#include "NativePath.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace paradox;

// The standard's own reading of UTF-8, which the helper must agree with.
fs::path standardPath(const std::string& utf8)
{
    // The char8_t type makes the standard library read the text as UTF-8; from a plain
    // std::string, Windows would read it in the ANSI code page.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Since C++20 a u8string does not convert to std::string, so the bytes are copied one by one,
// unchanged.
std::string text(const std::u8string& utf8)
{
    return std::string(utf8.begin(), utf8.end());
}

struct Spelling {
    const char* what;
    std::string utf8;
    // Compared only on Windows; elsewhere the path keeps the UTF-8 bytes.
    std::wstring wide; // what Windows is handed
};

TEST(NativePath, TextBecomesThePathItNamesAndComesBackUnchanged)
{
    // The cases go from letters that code page 1252 has to ones it lacks, and on to letters that
    // need a surrogate pair in Windows' 16-bit wide text, so a conversion through the ANSI code
    // page or one unit per letter would fail.
    const Spelling cases[] = {
        {"plain ASCII", "/srv/jobs/OrderHead.DB", L"/srv/jobs/OrderHead.DB"},
        {"a drive letter and German letters", "C:\\Daten\\Aufträge", L"C:\\Daten\\Auftr\u00E4ge"},
        {"Polish letters outside code page 1252", "D:\\Zamówienia\\Łódź",
         L"D:\\Zam\u00F3wienia\\\u0141\u00F3d\u017A"},
        {"a UNC share", "\\\\office\\tarrow\\data", L"\\\\office\\tarrow\\data"},
        {"a UNC share with a non-ASCII folder", "\\\\büro\\tarrow\\Aufträge",
         L"\\\\b\u00FCro\\tarrow\\Auftr\u00E4ge"},
        {"letters outside the Basic Multilingual Plane", "Z:/𝔊𝔯𝔞𝔟/仕事",
         L"Z:/\U0001D50A\U0001D52F\U0001D51E\U0001D51F/\u4ED5\u4E8B"},
        {"empty", "", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = pathFromUtf8(c.utf8);
        // native() compares the stored text exactly, whereas comparing paths goes element by
        // element and would overlook a doubled separator.
        EXPECT_EQ(path.native(), standardPath(c.utf8).native());
#ifdef _WIN32
        EXPECT_EQ(path.native(), c.wide);
        // Text, not a path, goes the same way both ways.
        EXPECT_EQ(paradox::wideFromUtf8(c.utf8), c.wide);
        EXPECT_EQ(paradox::utf8FromWide(c.wide), c.utf8);
#endif
        EXPECT_EQ(utf8FromPath(path), c.utf8);
        EXPECT_EQ(text(path.u8string()), c.utf8);
    }
}

TEST(NativePath, TextThatIsNotUtf8IsKeptAsTheSystemHadIt)
{
    // "Aufträge" saved in Latin-1 / code page 1252.
    const std::string latin1 = "Auftr\xE4ge";
#ifdef _WIN32
    // What the byte E4 turns into depends on the machine's ANSI code page, and the expectations
    // below hold for 1252 alone.
    if (GetACP() != 1252)
        GTEST_SKIP() << "the ANSI code page here is " << GetACP() << ", not 1252";
    EXPECT_EQ(pathFromUtf8(latin1).native(), L"Auftr\u00E4ge");
    EXPECT_EQ(utf8FromPath(pathFromUtf8(latin1)), "Aufträge");
    // As text, bytes that are not UTF-8 are shown as what they are not.
    EXPECT_EQ(paradox::wideFromUtf8(latin1), L"Auftr\uFFFDge");
#else
    // Paths are bytes here: whatever they are, they pass untouched.
    EXPECT_EQ(pathFromUtf8(latin1).native(), latin1);
    EXPECT_EQ(utf8FromPath(pathFromUtf8(latin1)), latin1);
#endif
}

struct Join {
    const char* what;
    std::string folder;
    std::string name;
    std::string windows; // as joined on Windows
    std::string posix;   // elsewhere, where a backslash is a letter
};

TEST(NativePath, JoiningAddsOneSeparatorAndKeepsTheFolderAsWritten)
{
    // The share's root ends in a backslash: on Windows that is already a separator and none is
    // added, elsewhere it is a letter and a slash follows. Separators already in the folder stay
    // as they are, so Z:/work gets a backslash on Windows only at the join. An empty folder gives
    // the bare name, with no separator in front.
    const Join cases[] = {
        {"a drive letter folder", "C:\\Daten\\Aufträge", "OrderHead.DB", "C:\\Daten\\Aufträge\\OrderHead.DB",
         "C:\\Daten\\Aufträge/OrderHead.DB"},
        {"a UNC folder", "\\\\office\\tarrow\\data", "OrderHead.DB", "\\\\office\\tarrow\\data\\OrderHead.DB",
         "\\\\office\\tarrow\\data/OrderHead.DB"},
        {"a UNC share's root", "\\\\office\\tarrow\\", "Options.DB", "\\\\office\\tarrow\\Options.DB",
         "\\\\office\\tarrow\\/Options.DB"},
        {"a folder ending in a separator", "/srv/Aufträge/", "OrderHead.MB", "/srv/Aufträge/OrderHead.MB",
         "/srv/Aufträge/OrderHead.MB"},
        {"forward slashes after a drive", "Z:/work/Aufträge", "Größe.X05", "Z:/work/Aufträge\\Größe.X05",
         "Z:/work/Aufträge/Größe.X05"},
        {"no folder", "", "OrderHead.DB", "OrderHead.DB", "OrderHead.DB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
#ifdef _WIN32
        EXPECT_EQ(joinPath(c.folder, c.name), c.windows);
#else
        EXPECT_EQ(joinPath(c.folder, c.name), c.posix);
#endif
    }
}

struct Parts {
    const char* what;
    std::string path;
    std::string folder, name, stem, extension;
};

TEST(NativePath, APathSplitsIntoFolderNameStemAndExtension)
{
    // A path without a separator has the folder ".", not an empty one. The extension keeps its dot
    // and is empty if there is none, so stem and extension put together give the name again. Where
    // a backslash is a letter, the whole UNC text is therefore one file name.
    const Parts cases[] = {
#ifdef _WIN32
        {"a file on a UNC share", "\\\\office\\tarrow\\data\\Aufträge.DB", "\\\\office\\tarrow\\data", "Aufträge.DB",
         "Aufträge", ".DB"},
        {"a file under a drive letter", "C:\\Daten\\Aufträge\\OrderHead.X05", "C:\\Daten\\Aufträge", "OrderHead.X05",
         "OrderHead", ".X05"},
#else
        {"a backslash is a letter here", "\\\\office\\tarrow\\Aufträge.DB", ".", "\\\\office\\tarrow\\Aufträge.DB",
         "\\\\office\\tarrow\\Aufträge", ".DB"},
#endif
        {"a file in a non-ASCII folder", "/srv/Łódź/Größe.MB", "/srv/Łódź", "Größe.MB", "Größe", ".MB"},
        {"a bare name", "OrderHead.DB", ".", "OrderHead.DB", "OrderHead", ".DB"},
        {"no extension", "/srv/jobs/README", "/srv/jobs", "README", "README", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(folderOf(c.path), c.folder);
        EXPECT_EQ(fileNameOf(c.path), c.name);
        EXPECT_EQ(stemOf(c.path), c.stem);
        EXPECT_EQ(extensionOf(c.path), c.extension);
    }
}

// A folder and a file made through the standard's UTF-8 paths, then found,
// listed and read through the reader's opener by their UTF-8 text.
TEST(NativePath, TheFileOpenerReachesFilesNamedInUtf8)
{
    testsupport::TempFolder temp;
    const fs::path folder = temp.path() / u8"Aufträge Łódź";
    fs::create_directories(folder);
    // The stream is a temporary, closed at the end of the statement, so all twelve bytes are on
    // disk before the opener asks for the size.
    std::ofstream(folder / u8"Größe.DB", std::ios::binary) << "twelve bytes";
    const std::string folderText = text(folder.u8string());
    const std::string fileText = text((folder / u8"Größe.DB").u8string());

    const SourceOpener& opener = fileOpener();
    // The listing gives bare names without the folder, in UTF-8.
    EXPECT_EQ(opener.list(folderText), std::vector<std::string>{"Größe.DB"});
    EXPECT_TRUE(opener.exists(fileText));
    // A similar spelling must not match: ß is not taken for ss.
    EXPECT_FALSE(opener.exists(joinPath(folderText, "Grosse.DB")));
    const auto source = opener.open(fileText);
    EXPECT_EQ(source->size(), 12u);
    // The source reports the path as the text it was opened with, not a converted form.
    EXPECT_EQ(source->name(), fileText);
}

} // namespace
