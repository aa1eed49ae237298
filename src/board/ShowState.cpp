/*
 * Finds the show state requested for the program: from the process's start-up information on
 * Windows, from an environment variable elsewhere. Whatever is not recognised ends as Normal, so a
 * bad request never stops the start.
 */
#include "ShowState.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace board {

ShowState showStateFromText(const std::optional<std::string>& text)
{
    if (!text)
        return ShowState::Normal;
    std::string t;
    // Lowered by hand for ASCII only, so the locale has no say. The whole text must match:
    // "MAXIMIZED" does, "maximized " with a space does not.
    for (char c : *text)
        t.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c);
    if (t == "maximized" || t == "maximised" || t == "3")
        return ShowState::Maximized;
    if (t == "minimized" || t == "minimised" || t == "7")
        return ShowState::MinimizedNoActivate;
    return ShowState::Normal;
}

ShowState SystemShowState::requested() const
{
#ifdef _WIN32
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    // wShowWindow means something only when this flag is set.
    if (info.dwFlags & STARTF_USESHOWWINDOW) {
        if (info.wShowWindow == SW_SHOWMAXIMIZED)
            return ShowState::Maximized;
        if (info.wShowWindow == SW_SHOWMINNOACTIVE)
            return ShowState::MinimizedNoActivate;
    }
    return ShowState::Normal;
#else
    const char* v = std::getenv("JOBBOARD_SHOW_STATE");
    return showStateFromText(v ? std::optional<std::string>(v) : std::nullopt);
#endif
}

} // namespace board
