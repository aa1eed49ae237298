#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace paradox {

// The closed set of ways reading a table can fail. Callers decide what to
// show; the message always names the file and the fact.
enum class ErrorKind {
    Missing,            // the file does not exist
    Unreadable,         // it exists but cannot be opened or read (permissions, I/O)
    NotParadox,         // the bytes are not a Paradox file of the expected kind
    UnsupportedVersion, // a Paradox file of a level we do not read
    Truncated,          // the file ends before what its header promises
    Corrupt,            // structure that is wrong and stays wrong when read again
    Inconsistent,       // caught mid-write: kept changing while we read it
    PasswordProtected,  // encrypted, and no checked password was given
    UnknownCodePage,    // text in a code page we cannot convert
};

const char* errorKindName(ErrorKind kind);

// Missing, unreadable, password-protected, an unknown code page: reading the
// file again will not change these.
bool readingAgainCannotMend(ErrorKind kind);

class ParadoxError : public std::runtime_error {
public:
    ParadoxError(ErrorKind kind, const std::string& file, const std::string& what);

    ErrorKind kind() const noexcept { return m_kind; }
    const std::string& file() const noexcept { return m_file; }

private:
    ErrorKind m_kind;
    std::string m_file;
};

// A record read on demand from a block that no longer holds what the table
// accepted at its last read: the file changed since. Nothing of that block is
// shown; the next refresh reads the new state.
class StaleBlockError : public ParadoxError {
public:
    StaleBlockError(const std::string& file, std::uint32_t block);
};

} // namespace paradox
