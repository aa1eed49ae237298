#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace board {
class Journal;
}

namespace web {

// Journals a read of the jobs that does not answer, which the reads thread
// cannot say itself while the call holds it: every period it asks
// `unanswered` (JobsReader::unanswered) and writes its message once when one
// appears, and once more when the reads answer again.
class UnansweredWatch {
public:
    using Unanswered = std::function<std::optional<std::string>()>;
    UnansweredWatch(Unanswered unanswered, const board::Journal& journal,
                    std::chrono::milliseconds period = std::chrono::seconds(1));
    ~UnansweredWatch();
    UnansweredWatch(const UnansweredWatch&) = delete;
    UnansweredWatch& operator=(const UnansweredWatch&) = delete;

private:
    void loop(Unanswered unanswered, const board::Journal& journal, std::chrono::milliseconds period);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace web
