/*
 * Appends lines to a size-limited log, trying the folders in order until one takes the line.
 * append() holds the mutex over the size check, the rotation and the write, so threads sharing the
 * object cannot interleave them, and it remembers the file that took the line for file().
 */
#include "RotatingLogFile.h"

#include <fstream>
#include <system_error>

namespace board {

namespace fs = std::filesystem;

RotatingLogFile::RotatingLogFile(std::vector<fs::path> folders, std::string name, std::uintmax_t limit, int kept,
                                 std::string lineEnd)
    : m_folders(std::move(folders))
    , m_name(std::move(name))
    , m_limit(limit)
    , m_kept(kept < 1 ? 1 : kept)
    , m_lineEnd(std::move(lineEnd))
{
}

bool RotatingLogFile::append(const std::string& line)
{
    const std::string whole = line + m_lineEnd;
    const std::lock_guard lock(m_mutex);
    for (const fs::path& folder : m_folders) {
        if (appendIn(folder, whole)) {
            m_file = fileIn(folder, 0);
            return true;
        }
    }
    return false;
}

fs::path RotatingLogFile::file() const
{
    const std::lock_guard lock(m_mutex);
    return m_file;
}

fs::path RotatingLogFile::fileIn(const fs::path& folder, int older) const
{
    return folder / (older == 0 ? m_name + ".log" : m_name + "." + std::to_string(older) + ".log");
}

bool RotatingLogFile::appendIn(const fs::path& folder, const std::string& whole)
{
    if (folder.empty())
        return false;
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path file = fileIn(folder, 0);
    // The line would take a file that holds something past the limit.
    const auto full = [&] {
        // A missing file gives an error and so is not full, and an empty one takes even a line
        // longer than the limit. With a limit of 100 and 90 bytes written, a line of 10 still fits
        // and one of 11 rotates.
        std::error_code sizeError;
        const std::uintmax_t size = fs::file_size(file, sizeError);
        return !sizeError && size > 0 && size + whole.size() > m_limit;
    };
    if (full()) {
        rotate(folder);
        // Still full means the rotation did not free the name, so this folder is passed over
        // rather than let the file grow.
        if (full())
            return false;
    }
    // Binary, so the line end is written as given and the bytes match those counted above.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out)
        return false;
    out.write(whole.data(), static_cast<std::streamsize>(whole.size()));
    // Flushed before the state is read, since a full disk may show only when the buffer is written
    // out.
    out.flush();
    return static_cast<bool>(out);
}

// Every step may fail (another process rotating at the same moment, a file
// held open): what it leaves is checked by the caller through the size.
void RotatingLogFile::rotate(const fs::path& folder) const
{
    std::error_code error;
    // Oldest first, so each rename finds its target name free. With 3 kept, .2.log is removed,
    // .1.log becomes .2.log and .log becomes .1.log; with 1 kept, the current file itself is
    // removed and the loop does not run.
    fs::remove(fileIn(folder, m_kept - 1), error);
    for (int older = m_kept - 2; older >= 0; --older) {
        if (fs::exists(fileIn(folder, older), error))
            fs::rename(fileIn(folder, older), fileIn(folder, older + 1), error);
    }
}

} // namespace board
