#pragma once

#include "BoxHost.h"
#include "Journal.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace board {



// Which boxes the program shows, with what text, and when they close: one
// box per failure while it repeats, showing the latest wording, closing
// itself once the cause of the failure has gone.
class BoxPolicy {
public:
    // Why boxes are closed without their answer.
    enum class Closing { CauseGone, Ending };

    explicit BoxPolicy(BoxHost& host) : m_host(host) {}

    // Where an error box's opening and end are written down, if anywhere.
    void setJournal(const Journal* journal) { m_journal = journal; }

    // The application title: the caption of every information and error box.
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& title() const { return m_title; }

    // The text as given, with its line breaks; returns once it is dismissed.
    void information(const std::string& text);
    // A run-time failure: the message with the period rule of
    // runtimeMessage(), then its detail (if any) on the lines after it. A
    // failure of the same `identity` as one whose box is still open opens no
    // second box: that box takes the new wording and the call returns at
    // once. `cause` names where it came from, so that the box can close
    // itself once that cause has gone (closeErrors).
    void error(const std::string& message, const std::string& detail, const std::string& identity,
               const std::string& cause = {});
    // A failure that escaped the handler of an event, as the event loop
    // reports it: null when it was not a std::exception ("Unknown failure").
    void escaped(const std::exception* failure);
    // The text such a box shows.
    static std::string errorText(const std::string& message, const std::string& detail);
    // Closes the open error boxes of one cause, as if answered.
    void closeErrors(const std::string& cause);
    // The start-up failure box, captioned "Application Error". `address`
    // stands for the code address at which the failure arose: the start-up
    // step that failed; `identity` is the failure's, as error() takes it.
    void applicationError(const std::string& className, const std::string& module, std::uintptr_t address,
                          const std::string& message, const std::string& detail = {},
                          const std::string& identity = {});
    static std::string applicationErrorText(const std::string& className, const std::string& module,
                                            std::uintptr_t address, const std::string& message,
                                            const std::string& detail);

    // Closes every open box as if cancelled: the application is ending, or
    // (CauseGone) what the open boxes said has been mended.
    void closeAll(Closing why = Closing::Ending);
    int openCount() const { return static_cast<int>(m_open.size()); }

private:
    struct Open {
        BoxHost::Id id;
        BoxHost::Kind kind;
        std::string identity;
        std::string cause;
        std::string text;
        std::optional<Closing> closing; // asked to close, and why
    };
    void run(const std::string& caption, const std::string& text, BoxHost::Kind kind, const std::string& identity,
             const std::string& cause);
    void close(const std::vector<BoxHost::Id>& boxes, Closing why);
    void journal(const std::string& event, Journal::Weight weight = Journal::Weight::Routine) const;

    BoxHost& m_host;
    const Journal* m_journal = nullptr;
    std::string m_title;
    // The boxes waiting for their answer, oldest first. Handlers run while a
    // box waits and open or close others, so an entry is found by its id.
    std::vector<Open> m_open;
};

} // namespace board
