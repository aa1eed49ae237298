#pragma once

#include "Journal.h"

#include <windows.h>

#include <string>

namespace win32 {

// The system's event log (the Application log, under the source "JobBoard"),
// where Windows people look first for what a program that runs unattended
// did. The board's failures, the watcher's restarts and the nightly close go
// there besides the journal's file.
//
// Each event is logged with the text of the journal's line as its only
// string, under the event number of its kind (1 information, 2 warning,
// 3 error), which the program's message table shows as that string. The
// setup program registers the source; where it is not registered the system
// still keeps the text. A log that cannot be reached is passed over.
class EventLog {
public:
    static constexpr const wchar_t* kSource = L"JobBoard";

    EventLog();
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void report(board::Journal::Weight weight, const std::string& event) const;

private:
    HANDLE m_source;
};

} // namespace win32
