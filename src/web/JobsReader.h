#pragma once

#include "JobsDM.h"
#include "SnapshotStore.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace board {
class Clock;
class Journal;
}

namespace web {

// The web view's one thread that reads the jobs, however many clients ask.
// It opens the job database as the board does (the alias in its search
// order, the band colours reset and loaded, the filter to active,
// uninvoiced jobs, due-date order), then every period reads again as the
// board's tick does (the band colours, then the order table refreshed, which
// reads it whole only when its files show a write or every FullReadEvery-th
// time) and publishes the picture of every listed job to the store. A read
// that fails keeps the last rows and records the failure in the words of the
// board's box; a database that does not open is tried again every period.
//
// A call to the file system that does not answer holds this thread only:
// requests are answered from the store meanwhile, and unanswered() says so
// once the call has waited the alias's ReadTimeout. At the end the thread is
// joined, or left to itself while such a call still holds it (what it shares
// outlives the reader).
class JobsReader {
public:
    struct Settings {
        jobdata::DataModuleSettings module;
        const board::Clock* clock = nullptr;     // stamps the reads and decides the bands; required
        const board::Journal* journal = nullptr; // failures and recoveries; none when unset
        std::chrono::milliseconds period{5000};
    };

    JobsReader(Settings settings, std::shared_ptr<SnapshotStore> store);
    ~JobsReader();
    JobsReader(const JobsReader&) = delete;
    JobsReader& operator=(const JobsReader&) = delete;

    // What the box would say while a call to the file system has waited the
    // alias's ReadTimeout or longer; nothing otherwise. Reads no file.
    std::optional<std::string> unanswered() const;

private:
    struct Shared;
    static void loop(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace web
