#include "FileReplace.h"

#include "NativePath.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace jobdb {

namespace {

namespace fs = std::filesystem;

// A name beside `target` that nothing has yet.
fs::path unusedNameBeside(const fs::path& target)
{
    std::random_device random;
    for (int i = 0; i < 100; ++i) {
        fs::path candidate = target;
        candidate += "." + std::to_string(random()) + ".tmp";
        std::error_code ec;
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found)
            return candidate;
    }
    throw std::runtime_error("no free name for a temporary file beside it");
}

// What is written is on the disk before the file takes the old one's place.
void flushToDisk(const fs::path& file)
{
#ifndef _WIN32
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        const std::error_code ec(errno, std::generic_category());
        if (fd >= 0)
            ::close(fd);
        throw std::system_error(ec, "cannot flush the temporary file");
    }
    ::close(fd);
#else
    (void)file; // MOVEFILE_WRITE_THROUGH below flushes it
#endif
}

void moveOver(const fs::path& from, const fs::path& to)
{
#ifdef _WIN32
    // std::filesystem::rename goes through _wrename in some versions of
    // libstdc++, which refuses to replace a file that exists.
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "cannot replace it");
#else
    fs::rename(from, to);
#endif
}

} // namespace

void replaceFile(const std::string& path, std::string_view bytes)
{
    fs::path target = paradox::pathFromUtf8(path);
    fs::path temporary;
    try {
        if (fs::is_symlink(target))
            target = fs::canonical(target);
        if (target.has_parent_path())
            fs::create_directories(target.parent_path());
        temporary = unusedNameBeside(target);
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            if (!out)
                throw std::runtime_error("cannot write the temporary file " + paradox::utf8FromPath(temporary));
        }
        flushToDisk(temporary);
        std::error_code ec;
        if (const auto old = fs::status(target, ec); fs::is_regular_file(old))
            fs::permissions(temporary, old.permissions(), ec);
        moveOver(temporary, target);
    } catch (const std::exception& e) {
        if (!temporary.empty()) {
            std::error_code ec;
            fs::remove(temporary, ec);
        }
        // A filesystem_error's own text names its paths in the ANSI code
        // page on Windows; the file is named by the caller.
        if (const auto* fsError = dynamic_cast<const fs::filesystem_error*>(&e))
            throw std::runtime_error(fsError->code().message());
        throw std::runtime_error(e.what());
    }
}

} // namespace jobdb
