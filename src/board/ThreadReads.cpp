#include "ThreadReads.h"

namespace board {

ThreadReads::ThreadReads(Post post)
    : m_thread(&ThreadReads::loop, m_shared, std::move(post), this)
{
}

ThreadReads::~ThreadReads()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->alive = false;
    }
    m_shared->wake.notify_all();
    if (m_busy)
        m_thread.detach(); // still waiting on the file system
    else
        m_thread.join();
}

void ThreadReads::run(Work work, Done done)
{
    m_busy = true;
    m_since = std::chrono::steady_clock::now();
    m_done = std::move(done);
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->work = std::move(work);
    }
    m_shared->wake.notify_all();
}

std::chrono::steady_clock::duration ThreadReads::busyFor() const
{
    return m_busy ? std::chrono::steady_clock::now() - m_since : std::chrono::steady_clock::duration{};
}

void ThreadReads::loop(std::shared_ptr<Shared> shared, Post post, ThreadReads* owner)
{
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return !shared->alive || shared->work; });
        if (!shared->alive)
            return;
        Work work = std::move(shared->work);
        shared->work = nullptr;
        lock.unlock();
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        work = nullptr;
        lock.lock();
        // Posted under the lock, so the owner cannot go in between; the
        // owner may still be gone by the time the task runs.
        if (!shared->alive)
            return;
        post([shared, owner, failure] {
            if (shared->alive)
                owner->finished(failure);
        });
    }
}

void ThreadReads::finished(std::exception_ptr failure)
{
    m_busy = false;
    const Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(failure);
}

} // namespace board
