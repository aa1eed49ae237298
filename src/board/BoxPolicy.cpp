/*
 * Shows message boxes through the host and keeps a list of those still waiting for an answer.
 * Showing a box blocks in the host's event loop, so other calls can enter this object meanwhile
 * and change the list. A repeated run-time failure updates its open box, while closing marks the
 * entry with a reason before asking the host to close it. The waiting call then journals how a
 * failure box ended and removes its entry.
 */
#include "BoxPolicy.h"

#include "ErrorText.h"
#include "FailureReport.h"
#include "Journal.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace board {

void BoxPolicy::run(const std::string& caption, const std::string& text, BoxHost::Kind kind,
                    const std::string& identity, const std::string& cause)
{
    bool opened = false;
    BoxHost::Id mine = 0;
    const bool failure = kind == BoxHost::Kind::Error;
    m_host.run(caption, text, kind, [&](BoxHost::Id id) {
        opened = true;
        mine = id;
        // The entry is added before the wait begins, so calls made while the box is up can find
        // it.
        m_open.push_back({id, kind, identity, cause, text, std::nullopt});
        if (failure)
            journal("failure box opened [" + identity + "]: " + (caption == m_title ? "" : caption + ": ") + text,
                    Journal::Weight::Failure);
    });
    if (!opened)
        return;
    // Searched afresh by id because nested boxes may have added or erased entries during the wait,
    // which invalidates iterators and positions in the vector.
    const auto it = std::find_if(m_open.begin(), m_open.end(), [mine](const Open& o) { return o.id == mine; });
    if (it == m_open.end())
        return;
    if (failure) {
        if (!it->closing)
            journal("failure box answered [" + identity + "]", Journal::Weight::Notice);
        else if (*it->closing == Closing::CauseGone)
            journal("failure box closed by itself [" + identity + "]: the cause has gone", Journal::Weight::Notice);
        else
            journal("failure box closed as the board ends [" + identity + "]");
    }
    m_open.erase(it);
}

void BoxPolicy::journal(const std::string& event, Journal::Weight weight) const
{
    if (m_journal)
        m_journal->write(event, weight);
}

void BoxPolicy::close(const std::vector<BoxHost::Id>& boxes, Closing why)
{
    // The reason is set first, since the waiting run() reads it once its box ends; without it the
    // journal would say "answered". An earlier reason is kept: a box marked CauseGone stays so if
    // closeAll() follows.
    for (Open& open : m_open)
        if (std::find(boxes.begin(), boxes.end(), open.id) != boxes.end() && !open.closing)
            open.closing = why;
    for (const BoxHost::Id id : boxes)
        m_host.close(id);
}

void BoxPolicy::information(const std::string& text)
{
    run(m_title, text, BoxHost::Kind::Information, {}, {});
}

void BoxPolicy::escaped(const std::exception* failure)
{
    if (failure) {
        const FailureReport report = failureReport(*failure, std::string());
        error(report.message, report.detail, report.identity);
    } else {
        // With no exception to take an identity from, the fixed text serves as one, so repeats
        // share a single box.
        const std::string message = "Unknown failure";
        error(message, {}, "text:" + message);
    }
}

std::string BoxPolicy::errorText(const std::string& message, const std::string& detail)
{
    const std::string text = runtimeMessage(message);
    return detail.empty() ? text : text + '\n' + detail;
}

void BoxPolicy::error(const std::string& message, const std::string& detail, const std::string& identity,
                      const std::string& cause)
{
    const std::string text = errorText(message, detail);
    for (Open& open : m_open)
        if (open.kind == BoxHost::Kind::Error && open.identity == identity) {
            // Unchanged wording skips the host call, so a failure repeating at each tick does not
            // make the box centre itself again.
            if (open.text != text) {
                open.text = text;
                m_host.setText(open.id, text);
            }
            return;
        }
    run(m_title, text, BoxHost::Kind::Error, identity, cause);
}

void BoxPolicy::closeErrors(const std::string& cause)
{
    // Ids are gathered before anything closes, so no loop is walking m_open when a finishing run()
    // erases from it.
    std::vector<BoxHost::Id> closing;
    for (const Open& open : m_open)
        if (open.kind == BoxHost::Kind::Error && open.cause == cause)
            closing.push_back(open.id);
    close(closing, Closing::CauseGone);
}

std::string BoxPolicy::applicationErrorText(const std::string& className, const std::string& module,
                                            std::uintptr_t address, const std::string& message,
                                            const std::string& detail)
{
    // The address in upper-case hex, at least eight digits.
    char where[2 * sizeof(std::uintptr_t) + 1];
    // The buffer holds two digits per address byte plus the terminator, enough for the widest
    // address. For example, 0x401000 is written as 00401000.
    std::snprintf(where, sizeof where, "%08" PRIXPTR, address);
    std::string text = "Exception " + className + " in module " + module + " at " + where + ".\n"
        + startupMessage(message);
    if (!detail.empty())
        text += '\n' + detail;
    return text;
}

void BoxPolicy::applicationError(const std::string& className, const std::string& module, std::uintptr_t address,
                                 const std::string& message, const std::string& detail,
                                 const std::string& identity)
{
    run("Application Error", applicationErrorText(className, module, address, message, detail),
        BoxHost::Kind::Error, identity, {});
}

void BoxPolicy::closeAll(Closing why)
{
    std::vector<BoxHost::Id> closing;
    for (const Open& open : m_open)
        closing.push_back(open.id);
    close(closing, why);
}

} // namespace board
