// holdfs: a read-only view of a folder through FUSE whose every operation can
// be made to wait, so a test can show what a program does when its data
// folder stops answering (a file server that hangs) and again once it answers.
//
//   holdfs SOURCE MOUNTPOINT --hold-file PATH [--delay-ms N] [--delay-reads-ms N]
//          [--rate BYTES] [--log-callers FILE] [FUSE options, e.g. -f]
//
// While PATH exists, each operation on the mount point that reaches SOURCE
// (a look-up or stat, a directory listing, an open, a read, statfs) waits,
// looking at PATH every 50 ms, and goes on as soon as PATH is gone. When
// PATH holds words, only the operations it names wait (getattr, readdir,
// open, read, statfs): "read" lets a program open its files and then stalls
// it on their contents. An
// operation that waits writes "holdfs: holding OP /NAME" on standard error,
// and "holdfs: released OP /NAME" when it goes on, so a test can wait for the
// program under test to be stuck rather than guess when it is.
//
// The kernel is told to cache nothing (attributes, names, missing names, file
// pages), so every system call of the program under test reaches this
// process and can be held. The loop is multi-threaded: each held operation
// waits in a thread of its own while others are taken in.
//
// PATH must not lie under MOUNTPOINT: looking for it would wait on itself.
//
// A share that answers, but slowly: with --delay-ms N every operation that
// reaches SOURCE takes N milliseconds more (--delay-reads-ms N: every read of
// a file's contents, the other operations as fast as the source); with
// --rate BYTES the reads of
// the whole mount together deliver at most BYTES a second (a link of that
// bandwidth), each read waiting its turn. --log-callers FILE appends a line
// "TID OP /NAME" for each operation, TID being the thread of the program
// under test that made the call (the kernel's id of it), so a test can tell
// which of its threads touched the files.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

std::string g_source;   // absolute, without a trailing slash
std::string g_holdFile; // absolute
long g_delayMs = 0;
long g_readDelayMs = 0;
double g_rate = 0;      // bytes a second; 0: as fast as the source
int g_callerLog = -1;   // the --log-callers file, opened for appending
std::mutex g_rateLock;
double g_linkFreeAt = 0; // when the link has sent what was asked of it, seconds on the monotonic clock

std::string sourcePath(const char* path)
{
    return g_source + path; // FUSE paths start with '/'
}

// Whether OPERATION is to wait now: the hold file exists and is empty, or
// names OPERATION among its words.
bool holding(const char* operation)
{
    const int fd = ::open(g_holdFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[4096];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    if (got <= 0)
        return true;
    std::istringstream words(std::string(text, static_cast<std::size_t>(got)));
    bool any = false;
    for (std::string word; words >> word;) {
        if (word == operation)
            return true;
        any = true;
    }
    return !any;
}

double monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void sleepSeconds(double seconds)
{
    if (seconds <= 0)
        return;
    timespec pause{};
    pause.tv_sec = static_cast<time_t>(seconds);
    pause.tv_nsec = static_cast<long>((seconds - static_cast<double>(pause.tv_sec)) * 1e9);
    ::nanosleep(&pause, nullptr);
}

// One line "TID OP PATH" in the callers' log, written in one call so that
// lines from operations on other threads never mix.
void logCaller(const char* operation, const char* path)
{
    if (g_callerLog < 0)
        return;
    const fuse_context* context = fuse_get_context();
    char line[PATH_MAX + 64];
    const int n = std::snprintf(line, sizeof line, "%d %s %s\n", context ? static_cast<int>(context->pid) : -1,
                                operation, path);
    if (n > 0)
        (void)!::write(g_callerLog, line, static_cast<size_t>(std::min<int>(n, static_cast<int>(sizeof line) - 1)));
}

// A read of `bytes` takes its turn on the link: it is delivered once the
// link has sent everything asked of it before, at the rate given.
void waitForTheLink(size_t bytes)
{
    if (g_rate <= 0)
        return;
    double done = 0;
    {
        const std::lock_guard<std::mutex> lock(g_rateLock);
        const double now = monotonicSeconds();
        g_linkFreeAt = std::max(g_linkFreeAt, now) + static_cast<double>(bytes) / g_rate;
        done = g_linkFreeAt;
    }
    sleepSeconds(done - monotonicSeconds());
}

// Waits while OPERATION is held, and then the share's delay. Called first
// by every operation below.
void waitWhileHeld(const char* operation, const char* path)
{
    logCaller(operation, path);
    sleepSeconds(static_cast<double>(g_delayMs) / 1000.0);
    if (!holding(operation))
        return;
    std::fprintf(stderr, "holdfs: holding %s %s\n", operation, path);
    const timespec pause{0, 50 * 1000 * 1000};
    while (holding(operation))
        ::nanosleep(&pause, nullptr);
    std::fprintf(stderr, "holdfs: released %s %s\n", operation, path);
}

void* viewInit(fuse_conn_info*, fuse_config* config)
{
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    config->kernel_cache = 0;
    return nullptr;
}

int viewGetattr(const char* path, struct stat* st, fuse_file_info* file)
{
    waitWhileHeld("getattr", path);
    const int result = file ? ::fstat(static_cast<int>(file->fh), st) : ::lstat(sourcePath(path).c_str(), st);
    return result == 0 ? 0 : -errno;
}

int viewReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    waitWhileHeld("readdir", path);
    DIR* dir = ::opendir(sourcePath(path).c_str());
    if (!dir)
        return -errno;
    // The whole listing in one call (offset 0 throughout): the folders this
    // serves hold a handful of tables.
    while (const dirent* entry = ::readdir(dir)) {
        if (fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    }
    ::closedir(dir);
    return 0;
}

int viewOpen(const char* path, fuse_file_info* file)
{
    waitWhileHeld("open", path);
    if ((file->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::open(sourcePath(path).c_str(), O_RDONLY);
    if (fd < 0)
        return -errno;
    file->fh = static_cast<uint64_t>(fd);
    return 0;
}

int viewRead(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* file)
{
    waitWhileHeld("read", path);
    sleepSeconds(static_cast<double>(g_readDelayMs) / 1000.0);
    const ssize_t got = ::pread(static_cast<int>(file->fh), buffer, size, offset);
    if (got > 0)
        waitForTheLink(static_cast<size_t>(got));
    return got < 0 ? -errno : static_cast<int>(got);
}

// Never held: the program under test does not wait for it (the kernel sends
// it after close() has returned), and holding it would only keep the source's
// file open.
int viewRelease(const char*, fuse_file_info* file)
{
    ::close(static_cast<int>(file->fh));
    return 0;
}

int viewStatfs(const char* path, struct statvfs* st)
{
    waitWhileHeld("statfs", path);
    return ::statvfs(sourcePath(path).c_str(), st) == 0 ? 0 : -errno;
}

std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return path;
    return std::string(cwd) + "/" + path;
}

int usage()
{
    std::fprintf(stderr, "usage: holdfs SOURCE MOUNTPOINT --hold-file PATH [--delay-ms N] [--delay-reads-ms N] "
                         "[--rate BYTES] [--log-callers FILE] [FUSE options]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // SOURCE (first) and --hold-file are ours; everything else, the mount
    // point included, is FUSE's.
    if (argc < 2 || argv[1][0] == '-')
        return usage();
    char resolved[PATH_MAX];
    if (!::realpath(argv[1], resolved)) {
        std::fprintf(stderr, "holdfs: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    g_source = resolved;
    if (g_source == "/")
        g_source.clear();
    std::vector<char*> fuseArgs{argv[0]};
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hold-file") == 0) {
            if (++i == argc)
                return usage();
            g_holdFile = absolute(argv[i]);
        } else if (std::strcmp(argv[i], "--delay-ms") == 0) {
            if (++i == argc)
                return usage();
            g_delayMs = std::strtol(argv[i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--delay-reads-ms") == 0) {
            if (++i == argc)
                return usage();
            g_readDelayMs = std::strtol(argv[i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--rate") == 0) {
            if (++i == argc)
                return usage();
            g_rate = std::strtod(argv[i], nullptr);
        } else if (std::strcmp(argv[i], "--log-callers") == 0) {
            if (++i == argc)
                return usage();
            g_callerLog = ::open(absolute(argv[i]).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (g_callerLog < 0) {
                std::fprintf(stderr, "holdfs: %s: %s\n", argv[i], std::strerror(errno));
                return 1;
            }
        } else {
            fuseArgs.push_back(argv[i]);
        }
    }
    if (g_holdFile.empty() || fuseArgs.size() < 2)
        return usage();
    static char readOnly[] = "-oro,fsname=holdfs,subtype=holdfs";
    fuseArgs.push_back(readOnly);

    fuse_operations operations{};
    operations.init = viewInit;
    operations.getattr = viewGetattr;
    operations.readdir = viewReaddir;
    operations.open = viewOpen;
    operations.read = viewRead;
    operations.release = viewRelease;
    operations.statfs = viewStatfs;
    return fuse_main(static_cast<int>(fuseArgs.size()), fuseArgs.data(), &operations, nullptr);
}
