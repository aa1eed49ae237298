#include "ThreadReads.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace board {

namespace {

// Every reads thread's shared state, for the handler that stops them all
// handing work to the window once exit() has begun. Never destroyed: exit()
// runs that handler and destroys the statics, in some order, while the
// threads may still be out.
struct Registry {
    std::mutex mutex;
    // Each thread's shared state, with what stops it.
    std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> stops;
};

Registry& registry()
{
    static Registry& r = *new Registry;
    return r;
}

void stopAllAtExit()
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    for (auto& [shared, stop] : r.stops)
        stop();
    r.stops.clear();
}

} // namespace

ThreadReads::ThreadReads(Post post)
    : m_shared(std::make_shared<Shared>())
{
    {
        // Registered after everything the program made before its reads, so
        // it runs before their destructors at exit().
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        std::erase_if(r.stops, [](const auto& entry) { return entry.first.expired(); });
        std::weak_ptr<Shared> shared = m_shared;
        r.stops.emplace_back(m_shared, [shared] {
            if (auto s = shared.lock()) {
                const std::lock_guard stateLock(s->mutex);
                s->alive = false;
                s->wake.notify_all();
            }
        });
    }
    static const bool handlerSet = [] { return std::atexit(stopAllAtExit) == 0; }();
    (void)handlerSet;
    m_thread = std::thread(&ThreadReads::loop, m_shared, std::move(post), this);
}

ThreadReads::~ThreadReads()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->alive = false;
        m_shared->works.clear();
    }
    m_shared->wake.notify_all();
    if (m_out > 0)
        m_thread.detach(); // still waiting on the file system
    else
        m_thread.join();
}

void ThreadReads::run(Work work, Done done)
{
    ++m_out;
    m_dones.push_back(std::move(done));
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->works.push_back(std::move(work));
    }
    m_shared->wake.notify_all();
}

void ThreadReads::loop(std::shared_ptr<Shared> shared, Post post, ThreadReads* owner)
{
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return !shared->alive || !shared->works.empty(); });
        if (!shared->alive)
            return;
        Work work = std::move(shared->works.front());
        shared->works.pop_front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        work = nullptr;
        lock.lock();
        // Posted under the lock, so neither the owner's end nor exit() can
        // come in between; the owner may still be gone by the time the task
        // runs.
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
    --m_out;
    Done done = std::move(m_dones.front());
    m_dones.pop_front();
    if (done)
        done(failure);
}

} // namespace board
