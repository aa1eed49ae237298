#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace engine {

// The one thread that may use an object: the first that does, until the
// object is released (and the next user owns it). The board reads its data
// on a thread of its own, and its window must never touch what that thread
// owns (the tables, the band colour texts).
//
// In builds with thread checks (debug builds, and those configured with
// JOBBOARD_THREAD_CHECKS, as the sanitizer builds are) a use by any other
// thread says which object it was and aborts, so that a wrong call fails a
// test instead of racing in the field. Elsewhere the checks are nothing.
class OwningThread {
public:
#if !defined(NDEBUG) || defined(JOBBOARD_THREAD_CHECKS)
    OwningThread() = default;
    // A copy is a new object, which no thread owns yet; an assignment keeps
    // the owner of the object assigned to.
    OwningThread(const OwningThread&) {}
    OwningThread& operator=(const OwningThread&) { return *this; }

    void check(const char* what) const
    {
        const std::thread::id me = std::this_thread::get_id();
        std::thread::id owner;
        if (m_owner.compare_exchange_strong(owner, me) || owner == me)
            return;
        std::fprintf(stderr, "%s used by a thread that does not own it\n", what);
        std::abort();
    }
    // Once the owner has let go for good (its thread joined): the next user owns it.
    void release() { m_owner.store(std::thread::id()); }

private:
    mutable std::atomic<std::thread::id> m_owner{};
#else
    void check(const char*) const {}
    void release() {}
#endif
};

} // namespace engine
