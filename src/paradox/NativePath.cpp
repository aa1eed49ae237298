/*
 * On Windows, two helpers convert between UTF-8 and UTF-16, each calling the system twice: once
 * for the length, once to fill a string of that length. Elsewhere text and path share the same
 * bytes. The functions that join or split paths convert to std::filesystem::path, let it do the
 * work and convert back.
 */
#include "NativePath.h"

#include <climits>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace paradox {

#ifdef _WIN32

namespace {

// The text in UTF-16 as code page `codePage` reads it; empty when it is not
// valid there and `strict` asks for valid text.
std::wstring wideFrom(std::string_view text, UINT codePage, bool strict)
{
    // The system call takes its length as an int, so a larger size would not survive the cast
    // below.
    if (text.size() > INT_MAX)
        throw std::length_error("a path longer than Windows allows");
    const int size = static_cast<int>(text.size());
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    // Without an output buffer this returns the units needed. As the length is passed explicitly,
    // no terminating null is counted.
    const int n = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), n);
    return wide;
}

} // namespace

std::filesystem::path pathFromUtf8(const std::string& text)
{
    if (text.empty())
        return {};
    std::wstring wide = wideFrom(text, CP_UTF8, true);
    // Empty text has already returned, so an empty result here means the strict reading failed.
    if (wide.empty())
        wide = wideFrom(text, CP_ACP, false);
    return std::filesystem::path(std::move(wide));
}

std::wstring wideFromUtf8(std::string_view text)
{
    return wideFrom(text, CP_UTF8, false);
}

std::string utf8FromWide(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    if (wide.size() > INT_MAX)
        throw std::length_error("a path longer than Windows allows");
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), n, nullptr, nullptr);
    return text;
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    return utf8FromWide(path.native());
}

#else

std::filesystem::path pathFromUtf8(const std::string& text)
{
    return std::filesystem::path(text);
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    return path.native();
}

#endif

std::string joinPath(const std::string& folder, const std::string& name)
{
    // An absolute `name` replaces `folder`: "data" and "/x/t.db" give "/x/t.db".
    return utf8FromPath(pathFromUtf8(folder) / pathFromUtf8(name));
}

std::string folderOf(const std::string& path)
{
    const std::filesystem::path p = pathFromUtf8(path);
    // "data/t.db" gives "data"; "t.db" has no parent and gives ".".
    return p.has_parent_path() ? utf8FromPath(p.parent_path()) : std::string(".");
}

std::string fileNameOf(const std::string& path)
{
    return utf8FromPath(pathFromUtf8(path).filename());
}

std::string stemOf(const std::string& path)
{
    // Only the last dot splits: "a.b.db" gives "a.b", and ".db" is all stem with no extension.
    return utf8FromPath(pathFromUtf8(path).stem());
}

std::string extensionOf(const std::string& path)
{
    return utf8FromPath(pathFromUtf8(path).extension());
}

} // namespace paradox
