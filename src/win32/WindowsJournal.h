#pragma once

#include "EventLog.h"
#include "Journal.h"
#include "RotatingLogFile.h"

#include <filesystem>
#include <vector>

namespace win32 {

// The journal of the board and of its watcher on Windows, where nobody
// keeps a program's standard error: each line goes to standard error (for
// whoever started it at a prompt) and to the log file
// %PROGRAMDATA%\jobboard\logs\jobboard.log, or the user's
// %LOCALAPPDATA%\jobboard\logs\jobboard.log where the first cannot be
// written, rotated at 1 MB with five files kept; failures, restarts and the
// nightly close also go to the system's event log.
class WindowsJournal {
public:
    WindowsJournal();
    WindowsJournal(const WindowsJournal&) = delete;
    WindowsJournal& operator=(const WindowsJournal&) = delete;

    const board::Journal& journal() const { return m_journal; }

    // The folders the file may be in, the shared one first.
    static std::vector<std::filesystem::path> folders();

private:
    board::RotatingLogFile m_file;
    EventLog m_events;
    board::Journal m_journal;
};

} // namespace win32
