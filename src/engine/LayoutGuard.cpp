#include "LayoutGuard.h"

namespace engine {

namespace {

// Whether the header now read from source describes the records otherwise
// than `bound`. A header that cannot be read or parsed, or that is not a
// table's, counts as unchanged: the store's own read, with its retries,
// reports what is wrong.
bool layoutMoved(const paradox::ByteSource& source, const paradox::TableHeader& bound)
{
    try {
        std::vector<std::uint8_t> bytes;
        if (!paradox::readHeaderBytes(source, bytes, source.name()))
            return false;
        const paradox::TableHeader now = paradox::parseHeader(bytes, source.size(), source.name());
        return now.isTable() && !paradox::sameRecordLayout(now, bound);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

LayoutGuard::Watch::Watch(LayoutGuard& guard, const std::string& path, const paradox::TableHeader& bound)
    : m_guard(guard)
{
    m_guard.m_path = path;
    m_guard.m_bound = &bound;
}

LayoutGuard::Watch::~Watch()
{
    m_guard.m_path.clear();
    m_guard.m_bound = nullptr;
}

std::unique_ptr<paradox::ByteSource> LayoutGuard::open(const std::string& path) const
{
    auto source = m_inner->open(path);
    if (m_bound && path == m_path && layoutMoved(*source, *m_bound))
        throw LayoutMoved();
    return source;
}

} // namespace engine
