#include "PendingIo.h"

#include <map>
#include <mutex>

namespace paradox {

namespace {

struct Waiting {
    std::string path;
    bool folder;
    std::chrono::steady_clock::time_point since;
};

// Calls in flight, by the order they began: the first is the oldest.
struct Registry {
    std::mutex mutex;
    std::map<std::uint64_t, Waiting> calls;
    std::uint64_t next = 1;
};

// Never destroyed: a call can still be waiting on another thread while the
// process ends through exit(), which destroys the statics.
Registry& registry()
{
    static Registry& r = *new Registry;
    return r;
}

} // namespace

PendingIo::PendingIo(const std::string& path, Subject subject)
{
    Registry& r = registry();
    Waiting waiting{path, subject == Folder, std::chrono::steady_clock::now()};
    const std::lock_guard lock(r.mutex);
    m_id = r.next++;
    r.calls.emplace(m_id, std::move(waiting));
}

PendingIo::~PendingIo()
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.calls.erase(m_id);
}

std::optional<WaitingIo> longestWaitingIo()
{
    Registry& r = registry();
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(r.mutex);
    if (r.calls.empty())
        return std::nullopt;
    const Waiting& oldest = r.calls.begin()->second;
    return WaitingIo{oldest.path, oldest.folder, now - oldest.since};
}

} // namespace paradox
