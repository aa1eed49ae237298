#include "MemoryOpener.h"

#include "NativePath.h"
#include "ParadoxError.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

namespace {

// Tests name files with '/'; the reader joins a table's folder and the names
// of its companion files with the platform's separator, a backslash on Windows. Both
// spell the same file, so names are compared in their generic form.
bool sameFile(const std::string& a, const std::string& b)
{
    return a == b || paradox::pathFromUtf8(a).generic_u8string() == paradox::pathFromUtf8(b).generic_u8string();
}

// The name a file has in `files` (the test's spelling), or path itself.
std::string keyOf(const std::map<std::string, std::vector<std::uint8_t>>& files, const std::string& path)
{
    if (files.count(path))
        return path;
    for (const auto& [key, bytes] : files)
        if (sameFile(key, path))
            return key;
    return path;
}

// Reads the opener's current bytes on every call, like a file another
// program is writing: a change made between two reads is seen by the second.
class LiveSource final : public paradox::ByteSource {
public:
    LiveSource(const MemoryOpener& owner, std::string path, std::string key)
        : m_owner(owner), m_path(std::move(path)), m_key(std::move(key)), m_size(owner.files.at(m_key).size()) {}
    std::uint64_t size() const override { return m_size; }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override
    {
        ++m_owner.reads;
        if (m_owner.onRead)
            m_owner.onRead(m_key, offset);
        const auto it = m_owner.files.find(m_key);
        if (it == m_owner.files.end())
            return 0;
        const auto& bytes = it->second;
        if (offset >= bytes.size())
            return 0;
        const std::size_t n = std::min<std::size_t>(out.size(), bytes.size() - offset);
        std::memcpy(out.data(), bytes.data() + offset, n);
        return n;
    }
    const std::string& name() const override { return m_path; }

private:
    const MemoryOpener& m_owner;
    std::string m_path; // as the reader named it, for messages
    std::string m_key;  // as the test named it in `files`
    std::uint64_t m_size;
};

} // namespace

std::unique_ptr<paradox::ByteSource> MemoryOpener::open(const std::string& path) const
{
    ++opens;
    if (onOpen)
        onOpen(keyOf(files, path));
    const auto isPath = [&](const std::string& p) { return sameFile(p, path); };
    if (std::any_of(unreadable.begin(), unreadable.end(), isPath))
        throw paradox::ParadoxError(paradox::ErrorKind::Unreadable, path, "cannot open for reading: Permission denied");
    const std::string key = keyOf(files, path);
    if (!files.count(key))
        throw paradox::ParadoxError(paradox::ErrorKind::Missing, path, "file not found");
    return std::make_unique<LiveSource>(*this, path, key);
}

bool MemoryOpener::exists(const std::string& path) const
{
    return files.count(keyOf(files, path)) != 0;
}

std::vector<std::string> MemoryOpener::list(const std::string& folder) const
{
    ++listings;
    std::vector<std::string> names;
    for (const auto& [path, bytes] : files)
        if (sameFile(paradox::folderOf(path), folder))
            names.push_back(paradox::fileNameOf(path));
    return names;
}

} // namespace testsupport
