/*
 * Joins the journal to its outputs through two callbacks, one for lines and one for weighted
 * events, which capture `this`, so the object must outlive the use of its journal.
 */
#include "WindowsJournal.h"

#include <shlobj.h>

namespace win32 {

namespace {

std::filesystem::path knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path)
        folder = std::filesystem::path(path);
    // Runs after a failed call too; freeing null does nothing.
    CoTaskMemFree(path);
    return folder;
}

} // namespace

std::vector<std::filesystem::path> WindowsJournal::folders()
{
    std::vector<std::filesystem::path> folders;
    for (REFKNOWNFOLDERID id : {std::cref(FOLDERID_ProgramData), std::cref(FOLDERID_LocalAppData)}) {
        const std::filesystem::path base = knownFolder(id);
        // A folder the system cannot name is left out, so the list may hold one entry or none.
        if (!base.empty())
            folders.push_back(base / L"jobboard" / L"logs");
    }
    return folders;
}

WindowsJournal::WindowsJournal()
    : m_file(folders(), "jobboard", board::RotatingLogFile::kDefaultLimit, board::RotatingLogFile::kDefaultKept, "\r\n")
    , m_journal(
          [this](const std::string& line) {
              board::Journal::toStandardError(line);
              m_file.append(line);
          },
          [this](board::Journal::Weight weight, const std::string& event) { m_events.report(weight, event); })
{
}

} // namespace win32
