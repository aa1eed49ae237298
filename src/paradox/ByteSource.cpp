/*
 * Reads bytes by offset from memory or from an open file, and opens, tests and lists files by
 * path. The Windows and POSIX builds of the file source take the same course: the constructor
 * opens the path, refuses what is not a regular file and records the size once; readAt then loops
 * until the span is full or the file ends; the destructor closes the handle. A caller can compare
 * a short count with the recorded size to see that the file has shrunk since it was opened. An
 * absent path raises Missing, other failures to open or read raise Unreadable.
 */
#include "ByteSource.h"

#include "NativePath.h"
#include "ParadoxError.h"
#include "PendingIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace paradox {

MemorySource::MemorySource(std::string name, std::vector<std::uint8_t> bytes)
    : m_name(std::move(name))
    , m_bytes(std::move(bytes))
{
}

// Copies the bytes, so the caller's span need not outlive the source.
MemorySource::MemorySource(std::string name, std::span<const std::uint8_t> bytes)
    : m_name(std::move(name))
    , m_bytes(bytes.begin(), bytes.end())
{
}

std::size_t MemorySource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    // Tested before the subtraction below, which is unsigned and would wrap for an offset past the
    // end. With 10 bytes held, a read of 4 at offset 8 returns 2, and one at offset 10 returns 0.
    if (offset >= m_bytes.size())
        return 0;
    const auto n = std::min<std::uint64_t>(out.size(), m_bytes.size() - offset);
    std::memcpy(out.data(), m_bytes.data() + offset, static_cast<std::size_t>(n));
    return static_cast<std::size_t>(n);
}

#ifdef _WIN32

FileSource::FileSource(const std::string& path)
    : m_path(path)
{
    const PendingIo waiting(path);
    HANDLE h = CreateFileW(pathFromUtf8(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
            throw ParadoxError(ErrorKind::Missing, path, "file not found");
        if (err == ERROR_SHARING_VIOLATION) // opened by another program without sharing
            throw ParadoxError(ErrorKind::Unreadable, path, "locked by another program");
        throw ParadoxError(ErrorKind::Unreadable, path,
                           "cannot open for reading (Windows error " + std::to_string(err) + ")");
    }
    // Pipes and consoles can be opened by path as well, but they have no fixed size and cannot be
    // read by offset. The handle is closed by hand before each throw here, since the destructor
    // does not run for an object whose constructor threw.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        throw ParadoxError(ErrorKind::Unreadable, path, "not a regular file");
    }
    LARGE_INTEGER sz{};
    if (!GetFileSizeEx(h, &sz)) {
        CloseHandle(h);
        throw ParadoxError(ErrorKind::Unreadable, path, "cannot read the file size");
    }
    m_handle = reinterpret_cast<std::intptr_t>(h);
    m_size = static_cast<std::uint64_t>(sz.QuadPart);
}

FileSource::~FileSource()
{
    if (m_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

std::size_t FileSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    const PendingIo waiting(m_path);
    std::size_t total = 0;
    while (total < out.size()) {
        // Each call carries its own offset, so no read depends on where an earlier one left the
        // file position. The offset is split in two 32-bit halves: 0x100000010 becomes Offset 0x10
        // and OffsetHigh 1.
        OVERLAPPED ov{};
        const std::uint64_t at = offset + total;
        ov.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        ov.OffsetHigh = static_cast<DWORD>(at >> 32);
        // ReadFile counts in 32 bits, so a larger span is filled in pieces of at most 1 GiB.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - total, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(m_handle), out.data() + total, want, &got, &ov)) {
            // Starting at or past the end can be reported as an error when an offset is given; it
            // counts as the end, and the bytes already read are still returned.
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            throw ParadoxError(ErrorKind::Unreadable, m_path, "read failed");
        }
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

#else

FileSource::FileSource(const std::string& path)
    : m_path(path)
{
    const PendingIo waiting(path);
    // Opened without blocking: a named pipe or a device in place of a table
    // would otherwise hold the open until some writer came along.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        // ENOTDIR means that a folder part of the path is really a file, so the path names nothing
        // and counts as missing.
        if (err == ENOENT || err == ENOTDIR)
            throw ParadoxError(ErrorKind::Missing, path, "file not found");
        throw ParadoxError(ErrorKind::Unreadable, path,
                           std::string("cannot open for reading: ") + std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close may overwrite errno before the message is built.
        const int err = errno;
        ::close(fd);
        throw ParadoxError(ErrorKind::Unreadable, path,
                           std::string("cannot read the file size: ") + std::strerror(err));
    }
    // Opening a folder for reading succeeds on POSIX systems, so this test is what keeps folders
    // out, along with pipes and devices.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw ParadoxError(ErrorKind::Unreadable, path, "not a regular file");
    }
    // Reads of a regular file ignore the flag; it is cleared all the same so
    // that a read never returns early for want of data.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_handle = fd;
    m_size = static_cast<std::uint64_t>(st.st_size);
}

FileSource::~FileSource()
{
    if (m_handle < 0)
        return;
    const PendingIo waiting(m_path); // a share may hold the close as it holds a read
    ::close(static_cast<int>(m_handle));
}

std::size_t FileSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    const PendingIo waiting(m_path);
    std::size_t total = 0;
    while (total < out.size()) {
        const ssize_t got = ::pread(static_cast<int>(m_handle), out.data() + total,
                                    out.size() - total, static_cast<off_t>(offset + total));
        // An interrupted call has read nothing and is repeated from the same offset. A short
        // positive count just moves total forward, and only a count of zero is taken as the end of
        // the file.
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw ParadoxError(ErrorKind::Unreadable, m_path,
                               std::string("read failed: ") + std::strerror(errno));
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

#endif

std::unique_ptr<ByteSource> FileOpener::open(const std::string& path) const
{
    return std::make_unique<FileSource>(path);
}

// The error code overload keeps a failed status query from throwing: it gives false, as do an
// absent path and a folder.
bool FileOpener::exists(const std::string& path) const
{
    const PendingIo waiting(path);
    std::error_code ec;
    return std::filesystem::is_regular_file(pathFromUtf8(path), ec);
}

// Returns bare file names in UTF-8, without the folder. A folder that cannot be opened raises
// Unreadable even when it does not exist, unlike a file, which would raise Missing.
std::vector<std::string> FileOpener::list(const std::string& folder) const
{
    const PendingIo waiting(folder, PendingIo::Folder);
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(pathFromUtf8(folder), ec), end;
    if (ec)
        throw ParadoxError(ErrorKind::Unreadable, folder, "cannot list the folder: " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        // Kept apart from ec, so that an entry whose type cannot be read is left out without
        // ending the listing.
        std::error_code fec;
        if (it->is_regular_file(fec))
            names.push_back(utf8FromPath(it->path().filename()));
    }
    return names;
}

const SourceOpener& fileOpener()
{
    // Never destroyed: a read can still be out on another thread while the
    // process ends through exit(), which destroys the statics.
    static const FileOpener& opener = *new FileOpener;
    return opener;
}

} // namespace paradox
