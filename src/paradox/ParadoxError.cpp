/*
 * Gives table-reading failures a kind that callers can branch on and a message that starts with
 * the file.
 */
#include "ParadoxError.h"

namespace paradox {

const char* errorKindName(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::Missing: return "missing";
    case ErrorKind::Unreadable: return "unreadable";
    case ErrorKind::NotParadox: return "not a Paradox table";
    case ErrorKind::UnsupportedVersion: return "unsupported version";
    case ErrorKind::Truncated: return "truncated";
    case ErrorKind::Corrupt: return "corrupt";
    case ErrorKind::Inconsistent: return "inconsistent";
    case ErrorKind::PasswordProtected: return "password-protected";
    case ErrorKind::UnknownCodePage: return "unknown code page";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // of an unhandled kind.
    return "error";
}

bool readingAgainCannotMend(ErrorKind kind)
{
    // ParadoxTable::readOnce rethrows the kinds that give true at once; the others count as a
    // failed attempt and may be retried.
    switch (kind) {
    case ErrorKind::Missing: case ErrorKind::Unreadable: case ErrorKind::PasswordProtected:
    case ErrorKind::UnknownCodePage:
        return true;
    default:
        return false;
    }
}

ParadoxError::ParadoxError(ErrorKind kind, const std::string& file, const std::string& what)
    : std::runtime_error(file.empty() ? what : file + ": " + what)
    , m_kind(kind)
    , m_file(file)
{
}

// Being Inconsistent, it makes readingAgainCannotMend give false.
StaleBlockError::StaleBlockError(const std::string& file, std::uint32_t block)
    : ParadoxError(ErrorKind::Inconsistent, file,
                   "block " + std::to_string(block) + " changed since the table was last read")
{
}

} // namespace paradox
