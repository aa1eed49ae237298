/*
 * Hands out the latest snapshot under a lock and replaces it whole, so a reader keeps the one it
 * took unchanged.
 */
#include "SnapshotStore.h"

namespace web {

SnapshotStore::SnapshotStore() : m_latest(std::make_shared<const RowsSnapshot>()) {}

std::shared_ptr<const RowsSnapshot> SnapshotStore::latest() const
{
    const std::lock_guard lock(m_mutex);
    return m_latest;
}

void SnapshotStore::publish(RowsSnapshot snapshot)
{
    snapshot.failure.reset();
    auto next = std::make_shared<const RowsSnapshot>(std::move(snapshot));
    const std::lock_guard lock(m_mutex);
    m_latest = std::move(next);
}

void SnapshotStore::recordFailure(const std::string& message)
{
    const std::lock_guard lock(m_mutex);
    if (m_latest->failure == message)
        return;
    // A copy, since readers may still hold the old snapshot; its rows and readAt carry over.
    auto next = std::make_shared<RowsSnapshot>(*m_latest);
    next->failure = message;
    m_latest = std::move(next);
}

} // namespace web
