#pragma once

#include "ParadoxError.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Which file failed, and how, when the failure came from the table reader.
// Two failures with the same fault are the same failure, whatever numbers
// their wording carries (a block number, record counts).
struct ReaderFault {
    paradox::ErrorKind kind;
    std::string file;
    bool operator==(const ReaderFault&) const = default;
};

// An error the database engine reports to its user: a message meant to be shown
// as it is. The engine raises it bare; a caller that knows which component was at
// work (a table, a query) can put that name in front with withComponent().
// It may carry the reader's fault behind it, and a detail: what lies behind
// the message, shown after it (an index file that cannot be read, say).
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const std::string& message) : std::runtime_error(message) {}
    explicit EngineError(const char* message) : std::runtime_error(message) {}
    // The reader's failure, its message unchanged, its kind and file kept.
    explicit EngineError(const paradox::ParadoxError& e)
        : std::runtime_error(e.what()), m_fault(ReaderFault{e.kind(), e.file()}),
          m_changedSinceRead(dynamic_cast<const paradox::StaleBlockError*>(&e) != nullptr),
          m_unreachable(e.kind() == paradox::ErrorKind::Missing || e.kind() == paradox::ErrorKind::Unreadable
                        || e.kind() == paradox::ErrorKind::Inconsistent) {}

    // The data could not be reached (its folder missing or unreadable, a
    // table missing, locked or caught changing): trying again later may
    // succeed, as when a share comes up after the board has started.
    [[nodiscard]] static EngineError unreachable(const std::string& message)
    {
        EngineError e(message);
        e.m_unreachable = true;
        return e;
    }
    bool dataUnreachable() const noexcept { return m_unreachable; }

    // A listing met a row in a block the file no longer holds as the table
    // last read it (see changedSinceRead).
    [[nodiscard]] static EngineError changedSince(const std::string& message)
    {
        EngineError e(message);
        e.m_changedSinceRead = true;
        return e;
    }

    const std::optional<ReaderFault>& readerFault() const noexcept { return m_fault; }
    // A row was read from a block the file no longer holds as the table last
    // read it: nothing of it was used, and reading the table again (a
    // refresh, a new listing) takes the new state.
    bool changedSinceRead() const noexcept { return m_changedSinceRead; }
    const std::string& detail() const noexcept { return m_detail; }

    // The same error with "<component>: " in front of its message.
    [[nodiscard]] EngineError withComponent(std::string_view component) const
    {
        std::string message(component);
        message += ": ";
        message += what();
        EngineError named(message);
        named.m_fault = m_fault;
        named.m_detail = m_detail;
        named.m_changedSinceRead = m_changedSinceRead;
        named.m_unreachable = m_unreachable;
        return named;
    }

    // The same error with a detail (empty: none).
    [[nodiscard]] EngineError withDetail(std::string detail) const
    {
        EngineError out(*this);
        out.m_detail = std::move(detail);
        return out;
    }

private:
    std::optional<ReaderFault> m_fault;
    std::string m_detail;
    bool m_changedSinceRead = false;
    bool m_unreachable = false;
};

} // namespace engine
