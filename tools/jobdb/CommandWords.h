#pragma once

#include <string>
#include <vector>

namespace jobdb {

// The words after the program's name on its command line, in UTF-8. On
// Windows main's argv holds them in the ANSI code page, which turns the
// letters it lacks into '?' ("C:\Daten\Auftr?ge"); they are taken from the
// wide command line instead, split by CommandLineToArgvW.
std::vector<std::string> commandWords(int argc, char** argv);

} // namespace jobdb
