/*
 * Builds the argument list without the program's name, from the process's wide command line on
 * Windows and from argv elsewhere.
 */
#include "CommandWords.h"

#ifdef _WIN32
#include "NativePath.h"

#include <windows.h>
#include <shellapi.h>
#endif

namespace jobdb {

std::vector<std::string> commandWords(int argc, char** argv)
{
#ifdef _WIN32
    int count = 0;
    // A failed split gives null, and the words then come from argv below.
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> words;
        for (int i = 1; i < count; ++i)
            words.push_back(paradox::utf8FromWide(wide[i]));
        LocalFree(wide);
        return words;
    }
#endif
    return std::vector<std::string>(argv + 1, argv + argc);
}

} // namespace jobdb
