#pragma once

#include "RowsSnapshot.h"

#include <memory>
#include <mutex>
#include <string>

namespace web {

// The latest snapshot of the rows, shared between the one thread that reads
// the jobs and every request: the reads thread publishes a new snapshot
// whole, a request takes the one current when it asks and keeps it for as
// long as it answers. Nothing here reads a file.
class SnapshotStore {
public:
    SnapshotStore();

    std::shared_ptr<const RowsSnapshot> latest() const;

    // A good read: its rows and when it was made; no failure.
    void publish(RowsSnapshot snapshot);
    // A read that failed: the last good rows stay, with the failure beside
    // them. The same failure again changes nothing.
    void recordFailure(const std::string& message);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const RowsSnapshot> m_latest;
};

} // namespace web
