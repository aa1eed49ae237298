#pragma once

#include "ByteSource.h"
#include "PendingIo.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The real files (or another opener's) behind a watch: it counts the calls
// each thread makes (an open, a read of an opened file, a look for a file, a
// listing), can make every call take a while (a slow share), and can shut, so
// that every call waits at it, marked as a call waiting on the file system,
// until it opens again (a share that hangs). Any thread may use it.
class WatchedOpener final : public paradox::SourceOpener {
public:
    explicit WatchedOpener(const paradox::SourceOpener& inner = paradox::fileOpener()) : m_inner(inner) {}

    // Each call takes this long more.
    void slowEachCallBy(std::chrono::milliseconds delay)
    {
        const std::lock_guard lock(m_mutex);
        m_delay = delay;
    }
    void shut()
    {
        const std::lock_guard lock(m_mutex);
        m_shut = true;
    }
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_shut = false;
        }
        m_wake.notify_all();
    }
    // Waits until a call is held at the shut gate; false after 30 s.
    bool waitForAHeldCall()
    {
        std::unique_lock lock(m_mutex);
        return m_wake.wait_for(lock, std::chrono::seconds(30), [this] { return m_held > 0; });
    }
    int callsHeld() const
    {
        const std::lock_guard lock(m_mutex);
        return m_held;
    }
    // Calls made by `thread` since the last forget().
    int callsBy(std::thread::id thread) const
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_calls.find(thread);
        return it == m_calls.end() ? 0 : it->second;
    }
    int calls() const
    {
        const std::lock_guard lock(m_mutex);
        int n = 0;
        for (const auto& [thread, count] : m_calls)
            n += count;
        return n;
    }
    void forget()
    {
        const std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

    std::unique_ptr<paradox::ByteSource> open(const std::string& path) const override
    {
        pass(path);
        return std::make_unique<Source>(*this, path, m_inner.open(path));
    }
    bool exists(const std::string& path) const override
    {
        pass(path);
        return m_inner.exists(path);
    }
    std::vector<std::string> list(const std::string& folder) const override
    {
        pass(folder, paradox::PendingIo::Folder);
        return m_inner.list(folder);
    }

private:
    // An opened file whose reads are watched as the opens are.
    class Source final : public paradox::ByteSource {
    public:
        Source(const WatchedOpener& watch, std::string path, std::unique_ptr<paradox::ByteSource> inner)
            : m_watch(watch), m_path(std::move(path)), m_inner(std::move(inner))
        {
        }
        std::uint64_t size() const override { return m_inner->size(); }
        const std::string& name() const override { return m_inner->name(); }
        std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override
        {
            m_watch.pass(m_path);
            return m_inner->readAt(offset, out);
        }

    private:
        const WatchedOpener& m_watch;
        std::string m_path;
        std::unique_ptr<paradox::ByteSource> m_inner;
    };

    void pass(const std::string& path, paradox::PendingIo::Subject subject = paradox::PendingIo::File) const
    {
        const paradox::PendingIo waiting(path, subject);
        std::unique_lock lock(m_mutex);
        ++m_calls[std::this_thread::get_id()];
        const auto delay = m_delay;
        if (m_shut) {
            ++m_held;
            m_wake.notify_all();
            m_wake.wait(lock, [this] { return !m_shut; });
            --m_held;
        }
        lock.unlock();
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
    }

    const paradox::SourceOpener& m_inner;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    mutable std::map<std::thread::id, int> m_calls;
    std::chrono::milliseconds m_delay{0};
    bool m_shut = false;
    mutable int m_held = 0;
};

} // namespace testsupport
