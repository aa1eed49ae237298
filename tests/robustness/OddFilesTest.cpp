// Files that are not what a table's name promises: a named pipe or a folder
// in its place, a huge sparse file whose header claims the most it can, and
// memory running out. Each ends in a ParadoxError naming the file, at once.

#include "TableSupport.h"
#include "TempFolder.h"

#include "ByteOrder.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <new>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace robustness {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using paradox::ErrorKind;

using testsupport::TempFolder;

paradox::ReadOptions realFiles()
{
    paradox::ReadOptions options;
    options.sleep = [](std::chrono::milliseconds) {};
    return options;
}

#ifndef _WIN32
// Named pipes are a POSIX matter; on Windows the same check is the file type
// the system reports.

// Runs `read` on a thread of its own. A reader blocked on the pipe is let go
// by opening the pipe's other end, so that a regression fails here instead
// of hanging the run; the guard is generous, as it only ends a hang.
std::optional<paradox::ParadoxError> errorWithinGuard(const std::string& fifo, std::function<void()> read)
{
    std::promise<std::optional<paradox::ParadoxError>> done;
    auto outcome = done.get_future();
    std::thread reader([&] {
        try {
            read();
            done.set_value(std::nullopt);
        } catch (const paradox::ParadoxError& e) {
            done.set_value(e);
        } catch (...) {
            done.set_value(std::nullopt);
        }
    });
    bool blocked = false;
    while (outcome.wait_for(30s) != std::future_status::ready) {
        blocked = true;
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    reader.join();
    EXPECT_FALSE(blocked) << "reading " << fifo << " waited for a writer on the pipe";
    return outcome.get();
}

TEST(OddFiles, NamedPipeOrFolderInPlaceOfATableFileIsRefusedAtOnce)
{
    struct Case {
        const char* what;
        const char* replaced; // the file of JOBS that is not a file
        bool folder;          // a folder, else a named pipe
    };
    const Case cases[] = {
        {"pipe as the table", ".DB", false},
        {"pipe as the memo file", ".MB", false},
        {"folder as the table", ".DB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("jobboard-oddfiles");
        paradox::writer::writeTable(folder.path().string(), "JOBS", paradox::writer::buildTable(jobSpec(3), jobRows(4)));
        const std::string odd = folder.file(std::string("JOBS") + c.replaced);
        fs::remove(odd);
        if (c.folder)
            fs::create_directory(odd);
        else
            ASSERT_EQ(::mkfifo(odd.c_str(), 0644), 0);

        const auto error = errorWithinGuard(odd, [&] {
            const auto table = paradox::ParadoxTable::open(folder.file("JOBS.DB"), realFiles());
            (void)table->value(3, 6); // job 4's notes are in the memo file
        });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ErrorKind::Unreadable);
        EXPECT_EQ(error->what(), odd + ": not a regular file");
    }
}

#endif

// Sums what a source's readers ask it for.
class TallyOpener final : public paradox::SourceOpener {
public:
    mutable std::uint64_t bytesAskedFor = 0;

    std::unique_ptr<paradox::ByteSource> open(const std::string& path) const override
    {
        return std::make_unique<Tally>(paradox::fileOpener().open(path), bytesAskedFor);
    }
    bool exists(const std::string& path) const override { return paradox::fileOpener().exists(path); }
    std::vector<std::string> list(const std::string& folder) const override
    {
        return paradox::fileOpener().list(folder);
    }

private:
    class Tally final : public paradox::ByteSource {
    public:
        Tally(std::unique_ptr<paradox::ByteSource> inner, std::uint64_t& total) : m_inner(std::move(inner)), m_total(total) {}
        std::uint64_t size() const override { return m_inner->size(); }
        std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override
        {
            m_total += out.size();
            return m_inner->readAt(offset, out);
        }
        const std::string& name() const override { return m_inner->name(); }

    private:
        std::unique_ptr<paradox::ByteSource> m_inner;
        std::uint64_t& m_total;
    };
};

// A 2 GiB file, nearly all of it a hole, whose header claims 65,535 blocks
// of 32 KiB and 2^32 - 1 records. Only what the chain reaches is read.
TEST(OddFiles, HugeSparseFileIsJudgedByItsChainNotByItsClaims)
{
    struct Case {
        const char* what;
        std::uint16_t firstBlock;
        const char* says;
    };
    const Case cases[] = {
        {"chain from block 1", 1, "counts 4294967295 records but the blocks hold 1"},
        {"chain from the last block", 65535, "counts 4294967295 records but the blocks hold 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("jobboard-oddfiles");
        TableSpec spec = jobSpec();
        spec.blockKiB = 32;
        auto db = paradox::writer::buildTable(spec, jobRows(1)).at(".DB");
        paradox::putLe32(db, 0x06, 0xFFFFFFFFu);
        paradox::putLe16(db, 0x0A, 65535);
        paradox::putLe16(db, 0x0C, 65535);
        paradox::putLe16(db, 0x0E, c.firstBlock);
        paradox::putLe16(db, 0x10, 65535);
        const std::string path = folder.file("JOBS.DB");
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(db.data()), static_cast<std::streamsize>(db.size()));
        }
        fs::resize_file(path, std::uintmax_t(headerSize(db)) + std::uintmax_t(65535) * 32 * 1024);

        TallyOpener opener;
        paradox::ReadOptions options = realFiles();
        options.opener = &opener;
        const auto error = errorFrom([&] { paradox::ParadoxTable::open(path, options); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ErrorKind::Corrupt) << error->what();
        EXPECT_EQ(error->file(), path);
        EXPECT_TRUE(contains(error->what(), c.says)) << error->what();
        // Four attempts, each the header and a block twice, and a window of
        // at most 256 KiB: far below the 2 GiB the header claims.
        EXPECT_LT(opener.bytesAskedFor, 4u * 1024 * 1024);
    }
}

// Memory running out while the table or a memo value is read: the failure
// names the file like any other.
TEST(OddFiles, AllocationFailureNamesTheFile)
{
    struct Case {
        const char* what;
        std::string failingFile;
        std::string named;
    };
    const Case cases[] = {
        {"reading the table", kTable, kTable},
        {"reading a memo value", kMemo, kTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveFolder live;
        live.put(paradox::writer::buildTable(jobSpec(3), jobRows(4)));
        std::unique_ptr<paradox::ParadoxTable> table;
        if (c.failingFile == kMemo)
            table = live.open();
        live.folder.onRead = [&](const std::string& path, std::uint64_t) {
            if (path == c.failingFile)
                throw std::bad_alloc();
        };
        const auto error = errorFrom([&] {
            if (!table)
                table = live.open();
            (void)table->value(3, 6);
        });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ErrorKind::Unreadable);
        EXPECT_EQ(error->file(), c.named);
        EXPECT_TRUE(contains(error->what(), "not enough memory")) << error->what();
    }
}

} // namespace
} // namespace robustness
