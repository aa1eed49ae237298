/*
 * Runs one thread that asks unanswered once a period and journals only the changes, until the
 * destructor wakes it and joins. The callable is moved into the thread, but the journal is held by
 * reference and must outlive this object.
 */
#include "UnansweredWatch.h"

#include "Journal.h"

namespace web {

UnansweredWatch::UnansweredWatch(Unanswered unanswered, const board::Journal& journal, std::chrono::milliseconds period)
    : m_thread([this, unanswered = std::move(unanswered), &journal, period] { loop(unanswered, journal, period); })
{
}

UnansweredWatch::~UnansweredWatch()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void UnansweredWatch::loop(Unanswered unanswered, const board::Journal& journal, std::chrono::milliseconds period)
{
    bool reported = false;
    std::unique_lock lock(m_mutex);
    // False when the period ran out, true once stopping, which cuts the wait short. The lock is
    // held again while unanswered runs, so the destructor waits for that call to return.
    while (!m_wake.wait_for(lock, period, [this] { return m_stopping; })) {
        const std::optional<std::string> message = unanswered();
        if (message && !reported)
            journal.write(*message, board::Journal::Weight::Failure);
        else if (!message && reported)
            journal.write("the data folder answers again", board::Journal::Weight::Notice);
        // A message at rounds 3, 4 and 5 and none at 6 gives two entries: the message at 3 and the
        // recovery at 6.
        reported = message.has_value();
    }
}

} // namespace web
