#pragma once

#include "DataReads.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace board {

// Runs the board's reads on a thread of their own, so that a data folder that
// does not answer (a share that hangs) holds that thread and never the
// board's window: it goes on painting, answering keys and closing on time.
// `post` hands the end of a run to the board's thread (the window's post(),
// which any thread may call).
//
// The object that owns it joins the thread at the end, or, while a run is
// still out, leaves it to itself (the process then ends without touching the
// data again). Once the process has begun to end through exit() (a library
// can call it: Qt does when the X server goes), the thread hands nothing
// more to the window, whose objects exit() is destroying.
class ThreadReads final : public DataReads {
public:
    using Post = std::function<void(std::function<void()>)>;
    explicit ThreadReads(Post post);
    ~ThreadReads() override;
    ThreadReads(const ThreadReads&) = delete;
    ThreadReads& operator=(const ThreadReads&) = delete;

    void run(Work work, Done done) override;
    bool busy() const override { return m_out > 0; }

private:
    struct Run {
        Work work;
        Done done;
    };
    // What the reading thread and the board's thread share; it lives as long
    // as either, so a thread left to itself never touches freed memory here.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Work> works;
        bool alive = true; // the ThreadReads is, and the process is not ending
    };
    static void loop(std::shared_ptr<Shared> shared, Post post, ThreadReads* owner);
    void finished(std::exception_ptr failure);

    std::shared_ptr<Shared> m_shared;
    std::deque<Done> m_dones; // the board's thread's: the runs out, in order
    int m_out = 0;
    std::thread m_thread;
};

} // namespace board
