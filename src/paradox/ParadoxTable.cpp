// A read of the table taken only once it is consistent: a Paradox table
// opened and refreshed by passes over its header and block chain, a pass
// that met a writer at work or a fault tried again after a pause, and what
// the attempts ran into reported when none succeeds.
#include "ParadoxTable.h"

#include "ParadoxError.h"
#include "ParadoxTablePass.h"

#include <new>
#include <stdexcept>
#include <thread>

namespace paradox {

ParadoxTable::ParadoxTable(std::string path, ReadOptions options)
    : m_path(std::move(path))
    , m_options(std::move(options))
{
    if (!m_options.opener)
        m_options.opener = &fileOpener();
    if (!m_options.sleep)
        m_options.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
    if (m_options.attempts < 1)
        m_options.attempts = 1;
}

ParadoxTable::~ParadoxTable() = default;

std::unique_ptr<ParadoxTable> ParadoxTable::open(const std::string& path, ReadOptions options, RecordSink* sink)
{
    std::unique_ptr<ParadoxTable> table(new ParadoxTable(path, std::move(options)));
    table->readConsistent(true, nullptr, sink);
    return table;
}

RefreshResult ParadoxTable::refresh(RecordSink* sink)
{
    RefreshResult result;
    readConsistent(false, &result, sink);
    return result;
}

void ParadoxTable::readConsistent(bool initial, RefreshResult* result, RecordSink* sink)
{
    Attempt last;
    bool everStable = true;
    try {
        for (int attempt = 0; attempt < m_options.attempts; ++attempt) {
            if (attempt > 0)
                m_options.sleep(m_options.pause);
            Attempt now = readOnce(initial, result, sink);
            if (now.status == Attempt::Status::Done)
                return;
            // A writer busy between two attempts shows as other bytes read,
            // even when each attempt was stable on its own.
            if (now.status == Attempt::Status::Changing
                || (attempt > 0 && (now.digest != last.digest || now.why != last.why)))
                everStable = false;
            last = std::move(now);
        }
    } catch (const std::bad_alloc&) {
        throw ParadoxError(ErrorKind::Unreadable, m_path, "cannot be read: not enough memory");
    } catch (const std::length_error&) {
        throw ParadoxError(ErrorKind::Unreadable, m_path, "cannot be read: not enough memory");
    }
    if (everStable && last.error)
        throw *last.error;
    if (everStable)
        throw ParadoxError(ErrorKind::Corrupt, m_path, "table is damaged: " + last.why);
    throw ParadoxError(ErrorKind::Inconsistent, m_path,
                       "table kept changing while it was read (" + last.why + "); try again");
}

ParadoxTable::Attempt ParadoxTable::readOnce(bool initial, RefreshResult* result, RecordSink* sink)
{
    const auto source = m_options.opener->open(m_path);
    m_pendingBlocks.clear();
    m_visits.clear();
    m_refillCount = 0;
    Pass pass;
    pass.size = source->size();
    pass.initial = initial;
    if (readHeader(*source, pass)) {
        try {
            parseIfChanged(initial, pass);
            walkChain(*source, pass);
        } catch (const ParadoxError& e) {
            if (readingAgainCannotMend(e.kind()))
                throw;
            pass.fail(e, m_path);
        }
    }
    // Anything new, and any fault, counts only when a second read agrees.
    Digest digest;
    if (!pass.changing) {
        if (pass.failed() || pass.headerChanged || !m_pendingBlocks.empty())
            readAgain(*source, pass, pass.failed() ? &digest : nullptr,
                      pass.failed() || (pass.fresh && !pass.initial) ? nullptr : sink);
        else
            headerStill(*source, pass);
    }
    Attempt attempt;
    attempt.why = pass.why;
    if (pass.changing) {
        attempt.status = Attempt::Status::Changing;
    } else if (pass.failed()) {
        attempt.status = Attempt::Status::Failed;
        attempt.error = pass.error;
        attempt.digest = digest.value();
    } else {
        commit(pass, result);
    }
    return attempt;
}

} // namespace paradox
