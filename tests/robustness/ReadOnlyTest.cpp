// The reader never writes to the data folder: real files in a folder made
// read-only keep their bytes and times, and no file (a lock file, say) is
// created, even where permissions would not stop it (tests run as root).

#include "TableSupport.h"
#include "TempFolder.h"

#include "ByteSource.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace robustness {
namespace {

namespace fs = std::filesystem;
using paradox::FieldType;

struct FileState {
    std::vector<std::uint8_t> bytes;
    fs::file_time_type mtime;
    fs::perms perms;
};

struct FolderState {
    std::map<std::string, FileState> files;
    fs::file_time_type mtime;
};

FolderState stateOf(const fs::path& folder)
{
    FolderState s;
    s.mtime = fs::last_write_time(folder);
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        FileState f;
        f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        f.mtime = fs::last_write_time(entry.path());
        f.perms = fs::status(entry.path()).permissions();
        s.files[entry.path().filename().string()] = std::move(f);
    }
    return s;
}

// A temporary folder holding a table, made read-only; removed at the end.
class ReadOnlyFolder {
public:
    ~ReadOnlyFolder()
    {
        // Writable again, so that the folder can be removed.
        std::error_code ec;
        fs::permissions(path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    const fs::path& path() const { return m_temp.path(); }

    // Old times make a write visible even within the clock's resolution.
    void freeze()
    {
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
        for (const auto& entry : fs::directory_iterator(path())) {
            fs::last_write_time(entry.path(), old);
            fs::permissions(entry.path(), fs::perms(0444));
        }
#ifndef _WIN32
        // Windows has no read-only folders, and libstdc++ cannot set a
        // folder's time there; the check of the folder's time still holds.
        fs::last_write_time(path(), old);
        fs::permissions(path(), fs::perms(0555));
#endif
    }

private:
    testsupport::TempFolder m_temp{"jobboard-readonly"};
};

TableSpec keyedJobs()
{
    TableSpec spec = jobSpec(4);
    spec.keyFields = 1;
    spec.indexes = {{{"Name"}, "", false, false}, {{"Due", "Qty"}, "ByDue", true, false}};
    spec.columns.push_back({"Photo", FieldType::Graphic, 10});
    return spec;
}

std::vector<Row> keyedRows()
{
    auto rows = jobRows(30);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        paradox::ByteString photo;
        photo.bytes.assign(i % 3 == 0 ? 3000 : 40, static_cast<std::uint8_t>(i));
        rows[i].push_back(photo);
    }
    return rows;
}

TEST(ReadOnly, ReadingChangesNothingInTheFolder)
{
    ReadOnlyFolder folder;
    paradox::writer::writeTable(folder.path().string(), "JOBS", paradox::writer::buildTable(keyedJobs(), keyedRows()));
    folder.freeze();
    const FolderState before = stateOf(folder.path());
    ASSERT_GE(before.files.size(), 6u); // .DB .MB .PX .X02 .Y02 .XG0 .YG0
    ASSERT_TRUE(before.files.count("JOBS.MB"));

    paradox::ReadOptions options; // the real file system
    options.sleep = [](std::chrono::milliseconds) {};
    const auto table = paradox::ParadoxTable::open((folder.path() / "JOBS.DB").string(), options);
    EXPECT_EQ(allRows(*table), keyedRows());
    EXPECT_FALSE(table->refresh().changed);
    EXPECT_EQ(allRows(*table), keyedRows());

    const FolderState after = stateOf(folder.path());
    std::vector<std::string> namesBefore, namesAfter;
    for (const auto& [name, state] : before.files)
        namesBefore.push_back(name);
    for (const auto& [name, state] : after.files)
        namesAfter.push_back(name);
    EXPECT_EQ(namesAfter, namesBefore);
    EXPECT_TRUE(after.mtime == before.mtime) << "an entry was created or removed in the folder";
    for (const auto& [name, state] : before.files) {
        const auto it = after.files.find(name);
        if (it == after.files.end())
            continue;
        EXPECT_TRUE(it->second.bytes == state.bytes) << name << " was written";
        EXPECT_TRUE(it->second.mtime == state.mtime) << name << " has a new modification time";
        EXPECT_TRUE(it->second.perms == state.perms) << name << " has new permissions";
    }
}

#ifdef __linux__
// The descriptors the real opener hands out are read-only and never locked.
class WatchingOpener final : public paradox::SourceOpener {
public:
    mutable int checked = 0;

    std::unique_ptr<paradox::ByteSource> open(const std::string& path) const override
    {
        auto source = paradox::fileOpener().open(path);
        check(path);
        return source;
    }
    bool exists(const std::string& path) const override { return paradox::fileOpener().exists(path); }
    std::vector<std::string> list(const std::string& folder) const override
    {
        return paradox::fileOpener().list(folder);
    }

private:
    void check(const std::string& path) const
    {
        const auto target = fs::canonical(path);
        bool found = false;
        for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (fs::read_symlink(fd.path(), ec) != target)
                continue;
            found = true;
            std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
            std::string key;
            std::string flags;
            while (info >> key >> flags && key != "flags:") {
            }
            const long value = std::stol(flags, nullptr, 8);
            EXPECT_EQ(value & O_ACCMODE, O_RDONLY) << path << " opened with flags " << flags;
        }
        EXPECT_TRUE(found) << path << " has no open descriptor";
        // No lock of this process on any file.
        std::ifstream locks("/proc/locks");
        std::string line;
        // Built by appending: " " + std::string&& sets off a false -Wrestrict
        // in GCC 12 at -O3.
        std::string pid = " ";
        pid += std::to_string(::getpid());
        pid += ' ';
        while (std::getline(locks, line))
            EXPECT_EQ(line.find(pid), std::string::npos) << line;
        ++checked;
    }
};

TEST(ReadOnly, FilesAreOpenedForReadingOnly)
{
    ReadOnlyFolder folder;
    paradox::writer::writeTable(folder.path().string(), "JOBS", paradox::writer::buildTable(keyedJobs(), keyedRows()));
    folder.freeze();
    WatchingOpener opener;
    paradox::ReadOptions options;
    options.opener = &opener;
    const auto table = paradox::ParadoxTable::open((folder.path() / "JOBS.DB").string(), options);
    EXPECT_EQ(allRows(*table), keyedRows());
    table->refresh();
    EXPECT_GE(opener.checked, 3); // the table twice and its memo file
}
#endif

} // namespace
} // namespace robustness
