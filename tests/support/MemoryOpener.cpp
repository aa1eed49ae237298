#include "MemoryOpener.h"

#include "ParadoxError.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace testsupport {

namespace {

// Reads the opener's current bytes on every call, like a file another
// program is writing: a change made between two reads is seen by the second.
class LiveSource final : public paradox::ByteSource {
public:
    LiveSource(const MemoryOpener& owner, std::string path)
        : m_owner(owner), m_path(std::move(path)), m_size(owner.files.at(m_path).size()) {}
    std::uint64_t size() const override { return m_size; }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override
    {
        ++m_owner.reads;
        if (m_owner.onRead)
            m_owner.onRead(m_path, offset);
        const auto it = m_owner.files.find(m_path);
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
    std::string m_path;
    std::uint64_t m_size;
};

} // namespace

std::unique_ptr<paradox::ByteSource> MemoryOpener::open(const std::string& path) const
{
    ++opens;
    if (onOpen)
        onOpen(path);
    if (std::find(unreadable.begin(), unreadable.end(), path) != unreadable.end())
        throw paradox::ParadoxError(paradox::ErrorKind::Unreadable, path, "cannot open for reading: Permission denied");
    if (!files.count(path))
        throw paradox::ParadoxError(paradox::ErrorKind::Missing, path, "file not found");
    return std::make_unique<LiveSource>(*this, path);
}

bool MemoryOpener::exists(const std::string& path) const
{
    return files.count(path) != 0;
}

std::vector<std::string> MemoryOpener::list(const std::string& folder) const
{
    std::vector<std::string> names;
    for (const auto& [path, bytes] : files) {
        const std::filesystem::path p(path);
        const std::string parent = p.has_parent_path() ? p.parent_path().string() : ".";
        if (parent == folder)
            names.push_back(p.filename().string());
    }
    return names;
}

} // namespace testsupport
