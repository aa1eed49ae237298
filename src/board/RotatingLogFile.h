#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace board {

// A journal kept in a file that never grows without bound, and never a
// reason for its writer to stop.
//
// Lines go to `<name>.log` in the first of `folders` that takes them (made
// if missing). Each line is appended on its own, the file opened and closed
// around it, so two processes (the board and its watcher) share the file and
// each sees the other's rotation. Once a line would take the file past
// `limit` bytes, it becomes `<name>.1.log`, the older ones move up by one
// (`<name>.2.log` ...) and what would be the `kept`-th older file is
// removed: `kept` files at most, `kept` × `limit` bytes and a line. A file
// that cannot be rotated takes no more lines; a folder that takes no line is
// passed over for the next one; a line that no folder takes is dropped.
class RotatingLogFile {
public:
    static constexpr std::uintmax_t kDefaultLimit = 1024 * 1024;
    static constexpr int kDefaultKept = 5;

    RotatingLogFile(std::vector<std::filesystem::path> folders, std::string name = "jobboard",
                    std::uintmax_t limit = kDefaultLimit, int kept = kDefaultKept, std::string lineEnd = "\n");

    // Appends `line` and the line end; false when no folder took it.
    bool append(const std::string& line);

    // The file of the last line written (empty before one was).
    std::filesystem::path file() const;

    // `<name>.log` (`older` 0) or `<name>.<older>.log` in `folder`.
    std::filesystem::path fileIn(const std::filesystem::path& folder, int older) const;

private:
    bool appendIn(const std::filesystem::path& folder, const std::string& whole);
    void rotate(const std::filesystem::path& folder) const;

    const std::vector<std::filesystem::path> m_folders;
    const std::string m_name;
    const std::uintmax_t m_limit;
    const int m_kept;
    const std::string m_lineEnd;
    mutable std::mutex m_mutex;
    std::filesystem::path m_file;
};

} // namespace board
