#include "JobsReader.h"

#include "AliasConfig.h"
#include "BandColours.h"
#include "BoardReads.h"
#include "Clock.h"
#include "EngineError.h"
#include "ErrorText.h"
#include "FailureReport.h"
#include "JobSchema.h"
#include "JobsGridColours.h"
#include "Journal.h"
#include "UnansweredRead.h"
#include "WaitingRead.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace web {

// What the reads thread and the reader share; it lives as long as either.
struct JobsReader::Shared {
    Settings settings;
    std::shared_ptr<SnapshotStore> store;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<bool> finished{false};
    // The alias's folder and ReadTimeout, once its file has been read.
    std::string folder;
    int readTimeoutSeconds = 10;
};

namespace {

// What the board's box says of a failure: its message as the start-up box
// or the run-time box words it, and what lies behind it on the lines after.
std::string boxText(const std::exception& e, bool opened)
{
    const board::FailureReport report = board::failureReport(e, opened ? "tick" : "show");
    std::string text = opened ? board::runtimeMessage(report.message) : board::startupMessage(report.message);
    if (!report.detail.empty())
        text += "\n" + report.detail;
    return text;
}

// The picture of every listed job; a row met in a block the file no longer
// holds has the table read again and the picture made again, once.
board::BoardPicture listedJobs(jobdata::TJobsDM& dm, engine::DateTime now)
{
    bool stale = false;
    board::BoardPicture picture = board::listedJobsPicture(dm, now, stale);
    if (!stale)
        return picture;
    board::tickTableReads(dm.JobsTable);
    picture = board::listedJobsPicture(dm, now, stale);
    if (stale)
        throw engine::EngineError::changedSince(picture.failure ? picture.failure->message : "OrderHead changed while read");
    return picture;
}

} // namespace

JobsReader::JobsReader(Settings settings, std::shared_ptr<SnapshotStore> store)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->settings = std::move(settings);
    m_shared->store = std::move(store);
    m_thread = std::thread(&JobsReader::loop, m_shared);
}

JobsReader::~JobsReader()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_all();
    // A thread held by a call that does not answer is left to itself; it
    // ends when the call comes back, touching only what it shares.
    if (m_shared->finished.load() || !engine::longestWaitingRead())
        m_thread.join();
    else
        m_thread.detach();
}

std::optional<std::string> JobsReader::unanswered() const
{
    std::string folder;
    int limit = 10;
    {
        const std::lock_guard lock(m_shared->mutex);
        folder = m_shared->folder;
        limit = m_shared->readTimeoutSeconds;
    }
    const auto unanswered = board::unansweredRead(folder, std::chrono::seconds(limit));
    if (!unanswered)
        return std::nullopt;
    return unanswered->message;
}

void JobsReader::loop(std::shared_ptr<Shared> shared)
{
    const Settings& settings = shared->settings;
    std::unique_ptr<jobdata::TJobsDM> dm;
    std::optional<std::string> lastFailure;
    // The rows stay; the failure is kept beside them, and journalled once.
    const auto failed = [&](const std::string& text) {
        shared->store->recordFailure(text);
        if (settings.journal && lastFailure != text)
            settings.journal->write(text, board::Journal::Weight::Failure);
        lastFailure = text;
    };
    for (;;) {
        try {
            if (!dm) {
                // The alias as its file has it (no look at the data folder),
                // so that a folder that does not answer can be named.
                try {
                    const engine::Alias alias = engine::AliasConfig::lookUp(std::string(jobdata::kAliasName),
                                                                            settings.module.aliasFileOrder());
                    const std::lock_guard lock(shared->mutex);
                    shared->folder = alias.path;
                    shared->readTimeoutSeconds = alias.readTimeoutSeconds;
                } catch (const engine::EngineError&) {
                    // The module's open below says what is wrong, as the board does.
                }
                auto opened = std::make_unique<jobdata::TJobsDM>(settings.module);
                board::resetAndLoadBands(opened->OptionsTable);
                board::listActiveJobs(opened->JobsTable);
                dm = std::move(opened);
            } else {
                board::tickReads(dm->OptionsTable, dm->JobsTable);
            }
            const engine::DateTime now = settings.clock->now();
            const board::BoardPicture picture = listedJobs(*dm, now);
            shared->store->publish(snapshotOf(picture, now));
            // A value that could not be read leaves its cell empty and is
            // reported, as the board's box reports it.
            if (picture.failure) {
                failed(board::runtimeMessage(picture.failure->message));
            } else if (lastFailure) {
                if (settings.journal)
                    settings.journal->write("the jobs are read again", board::Journal::Weight::Notice);
                lastFailure.reset();
            }
        } catch (const std::exception& e) {
            failed(boxText(e, dm != nullptr));
        } catch (...) {
            failed("Unknown failure in the tick");
        }
        std::unique_lock lock(shared->mutex);
        if (shared->wake.wait_for(lock, settings.period, [&] { return shared->stopping; }))
            break;
    }
    dm.reset();
    board::BandColours.release();
    shared->finished = true;
}

} // namespace web
