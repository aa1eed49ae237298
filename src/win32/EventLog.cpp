/*
 * Passes the journal's warnings and failures to the system's event log through one source handle,
 * opened on construction and closed on destruction. Routine entries are dropped, and everything is
 * when the handle could not be opened.
 */
#include "EventLog.h"

#include "NativePath.h"

namespace win32 {

EventLog::EventLog()
    : m_source(RegisterEventSourceW(nullptr, kSource))
{
}

EventLog::~EventLog()
{
    if (m_source)
        DeregisterEventSource(m_source);
}

void EventLog::report(board::Journal::Weight weight, const std::string& event) const
{
    if (!m_source || weight == board::Journal::Weight::Routine)
        return;
    WORD type = EVENTLOG_INFORMATION_TYPE;
    DWORD id = 1;
    if (weight == board::Journal::Weight::Warning) {
        type = EVENTLOG_WARNING_TYPE;
        id = 2;
    } else if (weight == board::Journal::Weight::Failure) {
        type = EVENTLOG_ERROR_TYPE;
        id = 3;
    }
    const std::wstring text = paradox::wideFromUtf8(event);
    // The array points into text, which must therefore live until ReportEventW returns.
    const wchar_t* strings[] = {text.c_str()};
    ReportEventW(m_source, type, 0, id, nullptr, 1, 0, strings, nullptr);
}

} // namespace win32
