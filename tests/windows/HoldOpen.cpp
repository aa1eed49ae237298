// holdopen: stands in for the order program on Windows. It opens table files
// the way the Borland Database Engine does (read and write access, sharing
// read and write but not delete), may change a record in place, and keeps the
// handles open until told to let go, so that a reader can be run against
// files another process holds.
//
//   holdopen --ready FLAG --release FLAG [--replace OLD NEW] [--exclusive] FILE...
//       opens every FILE; with --replace overwrites the first OLD in the
//       first FILE with NEW (same length) through the held handle; then
//       creates the ready flag and waits (two minutes at most) for the
//       release flag to exist. --exclusive shares nothing, as a pack or a
//       restructure does.
//   holdopen --probe FILE
//       exit 0 when FILE cannot be opened sharing read only (someone holds
//       it for writing), 1 when it can.
//
// Exit status: 0 done, 1 probe opened the file, 2 usage, 3 open failed,
// 4 OLD not found, 5 write failed, 6 no release within two minutes.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Options {
    std::string ready;
    std::string release;
    std::string oldText;
    std::string newText;
    bool exclusive = false;
    std::vector<std::string> files;
};

std::wstring wide(const std::string& path)
{
    return std::filesystem::path(path).wstring();
}

HANDLE openShared(const std::string& path, DWORD access, DWORD share)
{
    return CreateFileW(wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool readWhole(HANDLE h, std::vector<char>& bytes)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size))
        return false;
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    return ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size();
}

// Overwrites the first occurrence of oldText with newText at its own offset.
int replaceInPlace(HANDLE h, const std::string& oldText, const std::string& newText)
{
    std::vector<char> bytes;
    if (!readWhole(h, bytes))
        return 5;
    const std::string_view all(bytes.data(), bytes.size());
    const auto at = all.find(oldText);
    if (at == std::string_view::npos)
        return 4;
    LARGE_INTEGER where{};
    where.QuadPart = static_cast<LONGLONG>(at);
    DWORD put = 0;
    if (!SetFilePointerEx(h, where, nullptr, FILE_BEGIN)
        || !WriteFile(h, newText.data(), static_cast<DWORD>(newText.size()), &put, nullptr)
        || put != newText.size() || !FlushFileBuffers(h))
        return 5;
    return 0;
}

bool exists(const std::string& path)
{
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool touch(const std::string& path)
{
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

int hold(const Options& o)
{
    std::vector<HANDLE> held;
    for (const auto& f : o.files) {
        const DWORD share = o.exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
        HANDLE h = openShared(f, GENERIC_READ | GENERIC_WRITE, share);
        if (h == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "holdopen: cannot open %s (Windows error %lu)\n", f.c_str(), GetLastError());
            return 3;
        }
        held.push_back(h);
    }
    int status = 0;
    if (!o.oldText.empty())
        status = replaceInPlace(held.front(), o.oldText, o.newText);
    if (status == 0 && !touch(o.ready))
        status = 5;
    // Polls the flag: a wait, not a measurement; the caller decides nothing by time.
    for (int i = 0; status == 0 && !exists(o.release); ++i) {
        if (i == 2400)
            status = 6;
        Sleep(50);
    }
    for (HANDLE h : held)
        CloseHandle(h);
    return status;
}

int probe(const std::string& file)
{
    HANDLE h = openShared(file, GENERIC_READ, FILE_SHARE_READ);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 3;
    CloseHandle(h);
    return 1;
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--ready" && i + 1 < argc)
            o.ready = argv[++i];
        else if (a == "--release" && i + 1 < argc)
            o.release = argv[++i];
        else if (a == "--replace" && i + 2 < argc) {
            o.oldText = argv[++i];
            o.newText = argv[++i];
        } else if (a == "--exclusive")
            o.exclusive = true;
        else if (a.rfind("--", 0) == 0)
            return false;
        else
            o.files.push_back(a);
    }
    return !o.ready.empty() && !o.release.empty() && !o.files.empty() && o.oldText.size() == o.newText.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--probe")
        return probe(argv[2]);
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs("usage: holdopen --ready FLAG --release FLAG [--replace OLD NEW] [--exclusive] FILE...\n"
                   "       holdopen --probe FILE\n", stderr);
        return 2;
    }
    return hold(o);
}
