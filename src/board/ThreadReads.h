#pragma once

#include "DataReads.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace board {

// Runs the board's reads on a thread of its own, so that a data folder that
// does not answer (a share that hangs) holds that thread and never the
// board's window: it goes on painting, answering keys and closing on time.
// `post` hands the end of a run to the board's thread (the window's post(),
// which any thread may call).
class ThreadReads final : public DataReads {
public:
    using Post = std::function<void(std::function<void()>)>;
    explicit ThreadReads(Post post);
    // A run still out cannot be waited for: its thread is left to itself,
    // and the process must end without touching the data again.
    ~ThreadReads() override;
    ThreadReads(const ThreadReads&) = delete;
    ThreadReads& operator=(const ThreadReads&) = delete;

    void run(Work work, Done done) override;
    bool busy() const override { return m_busy; }
    std::chrono::steady_clock::duration busyFor() const override;
    bool onBoardThread() const override { return false; }

private:
    // What the reading thread and the board's thread share; it lives as long
    // as either, so a thread left to itself never touches freed memory here.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        Work work;
        bool alive = true; // the ThreadReads is; set false on the board's thread only
    };
    static void loop(std::shared_ptr<Shared> shared, Post post, ThreadReads* owner);
    void finished(std::exception_ptr failure);

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    Done m_done;
    bool m_busy = false; // the board's thread's view
    std::chrono::steady_clock::time_point m_since;
    std::thread m_thread;
};

} // namespace board
