// jobdb --output-utf16 FILE: what the command prints, standard output and
// standard error in the order written, goes into FILE as UTF-16LE after a
// byte-order mark, and nothing to the console; the exit status is the
// command's.

#include "CapturedOutput.h"
#include "Commands.h"
#include "NativePath.h"
#include "TempFolder.h"
#include "Utf16Output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using paradox::pathFromUtf8;

// The UTF-16LE bytes of `text`, each '\n' written as `lineEnd` is.
std::string bytesOf(std::u16string_view text, std::string_view lineEnd = "\n")
{
    // Builds the expected bytes unit by unit, independently of the conversion under test. The text
    // is already UTF-16, so surrogate pairs pass through as two ordinary units.
    std::string bytes;
    // The low byte goes first: U+20AC becomes AC 20.
    const auto put = [&](char16_t unit) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    };
    for (const char16_t unit : text) {
        if (unit == u'\n') {
            // Widening each character by a cast is enough because the line ends passed in are
            // plain CR and LF.
            for (const char c : lineEnd)
                put(static_cast<char16_t>(c));
        } else {
            put(unit);
        }
    }
    return bytes;
}

// The byte-order mark U+FEFF with its low byte first.
const std::string kMark = "\xFF\xFE";

// Binary mode keeps Windows from turning CR LF into LF, which would hide the very bytes being
// checked. A file that is missing gives an empty string, which then fails against any expectation
// beginning with the mark.
std::string readBytes(const std::string& file)
{
    std::ifstream in(pathFromUtf8(file), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Utf16Output, EachCodePointBecomesItsUnitsAfterAByteOrderMark)
{
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    };
    // Bytes that are not valid UTF-8 become one U+FFFD each, not one per broken sequence: the
    // overlong slash gives two, the encoded surrogate three. Reading resumes at the next byte, so
    // the g after a stray E4 survives. For the pair, U+1F4C1 less 0x10000 is 0xF4C1; its upper
    // bits 0x3D give D83D and its low ten bits 0xC1 give DCC1.
    const Case cases[] = {
        {"nothing", "", u""},
        {"ASCII", "folder\tC:\\jobs", u"folder\tC:\\jobs"},
        {"two bytes", "C:\\Daten\\Auftr\xC3\xA4ge", u"C:\\Daten\\Auftr\u00E4ge"},
        {"three bytes", "\xE2\x82\xAC 5", u"\u20AC 5"},
        {"four bytes, a surrogate pair", "\xF0\x9F\x93\x81", u"\xD83D\xDCC1"},
        {"a byte that is not UTF-8 (Latin-1 a umlaut)", "Auftr\xE4ge", u"Auftr\uFFFDge"},
        {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut short at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty text still has to yield the two bytes of the mark.
        EXPECT_EQ(jobdb::utf16LittleEndian(c.utf8, "\n"), kMark + bytesOf(c.utf16));
    }
}

TEST(Utf16Output, LineFeedsEndLinesAsAsked)
{
    EXPECT_EQ(jobdb::utf16LittleEndian("a\nb\n", "\r\n"), kMark + bytesOf(u"a\r\nb\r\n"));
    EXPECT_EQ(jobdb::utf16LittleEndian("a\nb\n", "\n"), kMark + bytesOf(u"a\nb\n"));
    // A line already ended with CR LF keeps it, once.
    EXPECT_EQ(jobdb::utf16LittleEndian("a\r\nb\n", "\r\n"), kMark + bytesOf(u"a\r\nb\r\n"));
}

TEST(CapturedOutput, TwoStreamsWriteIntoOneTextInTheirOrder)
{
    // Both streams share this one buffer, which is what keeps their output in the order written;
    // two separate buffers would lose it.
    jobdb::CapturedOutput captured;
    std::ostream out(&captured), err(&captured);
    out << "table\tOrderHead.DB\n";
    err << "warning " << 3 << '\n';
    out << 'x' << "y\n";
    // Nothing above flushes either stream, so the text must be available from the buffer without a
    // flush.
    const std::string first = "table\tOrderHead.DB\nwarning 3\nxy\n";
    EXPECT_EQ(captured.text(), first);
    // Taken while another thread writes: always whole writes, in order.
    std::thread writer([&] {
        for (int i = 0; i < 1000; ++i)
            out << "line\n";
    });
    // This call races with the writer on purpose, so `during` may hold anywhere from none to all
    // of the thousand lines. The main thread leaves `out` alone until the join, as a stream object
    // itself must not be used from two threads at once.
    const std::string during = captured.text();
    writer.join();
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // `first`.
    EXPECT_EQ(during.rfind(first, 0), 0u);
    // Each write is five bytes, "line" and its line feed; a remainder would mean that a write was
    // seen half done.
    EXPECT_EQ((during.size() - first.size()) % 5, 0u);
    std::string all = first;
    for (int i = 0; i < 1000; ++i)
        all += "line\n";
    EXPECT_EQ(captured.text(), all);
}

// Runs whole command lines with m_out and m_err in the place of the console, so that text which
// should have gone to the file shows up there.
class JobdbOutputUtf16 : public ::testing::Test {
protected:
    int run(const std::vector<std::string>& words)
    {
        m_out.str({});
        m_err.str({});
        return jobdb::runJobdb(words, m_out, m_err);
    }

    // The file's bytes: a byte-order mark, then `text` with this system's line ends.
    static std::string expected(std::u16string_view text) { return kMark + bytesOf(text, jobdb::kUtf16LineEnd); }

    // Must be declared before m_file, whose path is made from it.
    testsupport::TempFolder m_temp{"jobdb-utf16"};
    std::string m_file = m_temp.file("out.txt");
    std::ostringstream m_out, m_err;
};

TEST_F(JobdbOutputUtf16, TheOutputGoesToTheFileAndNothingToTheConsole)
{
    EXPECT_EQ(run({"--output-utf16", m_file, "--version"}), 0);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(m_err.str(), "");
    // The version is widened character by character, which is right for ASCII text.
    const std::string version = JOBBOARD_VERSION;
    EXPECT_EQ(readBytes(m_file), expected(u"jobdb " + std::u16string(version.begin(), version.end()) + u"\n"));

    // A folder named with a letter outside ASCII, as the alias file has it.
    const std::string aliases = m_temp.file("aliases.ini");
    testsupport::writeText(pathFromUtf8(aliases), "[TarrowData]\r\nDriver=PARADOX\r\nPath=C:\\Daten\\Auftr\xC3\xA4ge\r\n");
    // The same output file is used again and compared in full, so this also shows that a run
    // replaces the earlier contents rather than adding to them.
    EXPECT_EQ(run({"--output-utf16", m_file, "alias", "--file", aliases}), 0);
    EXPECT_EQ(m_out.str() + m_err.str(), "");
    EXPECT_EQ(readBytes(m_file), expected(u"C:\\Daten\\Auftr\u00E4ge\n"));
}

TEST_F(JobdbOutputUtf16, AFailureIsWrittenThereWithTheCommandsStatus)
{
    // The folder exists but holds no tables, so check has to fail on the first file it looks for,
    // and the message carries a letter outside ASCII.
    const std::string empty = m_temp.file("Auftr\xC3\xA4ge");
    fs::create_directories(pathFromUtf8(empty));
    const std::string table = paradox::joinPath(empty, "OrderHead.DB");
    // The expected text: the message's UTF-8 made UTF-16 by hand, so the test
    // does not lean on the conversion it checks.
    std::u16string message;
    // The letter takes two bytes in UTF-8 but one unit in UTF-16, so the extra step skips its
    // second byte. Near the end, compare takes only the bytes that are left.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table.compare(i, 2, "\xC3\xA4") == 0) {
            message += u'\u00E4';
            ++i;
        } else {
            // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a
            // unit such as 0xFFE4.
            message += static_cast<char16_t>(static_cast<unsigned char>(table[i]));
        }
    }
    message += u": file not found.\n";
    // The two leading options must work in either order, both ahead of the command.
    for (const auto& words : {std::vector<std::string>{"--output-utf16", m_file, "--read-timeout", "30"},
                              std::vector<std::string>{"--read-timeout", "30", "--output-utf16", m_file}}) {
        SCOPED_TRACE(::testing::PrintToString(words));
        // Without this, a run that wrote nothing could pass on the file left by the round before.
        fs::remove(pathFromUtf8(m_file));
        std::vector<std::string> line = words;
        line.insert(line.end(), {"check", "--folder", empty});
        EXPECT_EQ(run(line), 1);
        EXPECT_EQ(m_out.str() + m_err.str(), "");
        EXPECT_EQ(readBytes(m_file), expected(message));
    }

    // A line that cannot run: the complaint and the usage go there, status 2.
    struct Refused {
        std::vector<std::string> words;
        std::u16string complaint;
    };
    // In all three the output file is already known when the line is refused, even where the fault
    // lies in the option itself given twice, so the complaint can go there. The timeout of 0 is
    // just below the range.
    const Refused refused[] = {
        {{"--output-utf16", m_file, "frobnicate"}, u"jobdb: unknown command 'frobnicate'"},
        {{"--output-utf16", m_file, "--output-utf16", m_file, "--version"}, u"jobdb: --output-utf16 is given twice"},
        {{"--output-utf16", m_file, "--read-timeout", "0", "--version"},
         u"jobdb: --read-timeout takes a number of seconds from 1 to 3600"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(::testing::PrintToString(r.words));
        fs::remove(pathFromUtf8(m_file));
        EXPECT_EQ(run(r.words), 2);
        EXPECT_EQ(m_out.str() + m_err.str(), "");
        const std::string bytes = readBytes(m_file);
        // The trailing space matters: in the general usage the description follows TABLE.DB, while
        // dump's own usage ends there.
        const std::string line = expected(r.complaint + u"\nusage: jobdb dump DIR/TABLE.DB ");
        EXPECT_EQ(bytes.substr(0, line.size()), line);
        // Two bytes a unit, so at least 500 further characters must follow.
        EXPECT_GT(bytes.size(), line.size() + 2 * 500) << "not the whole usage";
    }
}

TEST_F(JobdbOutputUtf16, GivingUpOnAReadTheWatchdogsMessageFollowsWhatWasPrinted)
{
    // Uses the output file directly, as no command is run here. It is still open when the bytes
    // are read back, so writeGivingUp must itself have put everything on disk, without waiting for
    // the destructor.
    jobdb::Utf16OutputFile output(m_file);
    output.stream() << "folder\tC:\\Daten\\Auftr\xC3\xA4ge\n";
    output.writeGivingUp("jobdb: C:\\Daten\\Auftr\xC3\xA4ge\\OrderHead.DB: no answer from the file system within 10 s; "
                         "giving up\n");
    EXPECT_EQ(readBytes(m_file), expected(u"folder\tC:\\Daten\\Auftr\u00E4ge\njobdb: C:\\Daten\\Auftr\u00E4ge\\OrderHead.DB: "
                                          u"no answer from the file system within 10 s; giving up\n"));
}

TEST_F(JobdbOutputUtf16, WithoutAFileToWriteTheConsoleSaysSo)
{
    // With no usable file name there is nowhere else for the complaint, so the console streams are
    // used; a missing name and an empty one read the same.
    EXPECT_EQ(run({"--output-utf16"}), 2);
    EXPECT_EQ(m_err.str().substr(0, m_err.str().find('\n')), "jobdb: --output-utf16 needs a file name");
    EXPECT_EQ(run({"--output-utf16", "", "--version"}), 2);
    EXPECT_EQ(m_err.str().substr(0, m_err.str().find('\n')), "jobdb: --output-utf16 needs a file name");

    // A file that cannot be made: status 1 even though the command succeeded.
    const std::string nowhere = m_temp.file("no-such-folder/out.txt");
    // The version text must not fall back to the console: standard output stays empty and standard
    // error holds the one message.
    EXPECT_EQ(run({"--output-utf16", nowhere, "--version"}), 1);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(m_err.str(), "jobdb: cannot write " + nowhere + "\n");
}

} // namespace
