#pragma once

#include <string>

namespace board {

// The text of the start-up failure box's second line: the message, followed
// by a period unless it already ends with one.
std::string startupMessage(const std::string& message);

// The text of the run-time error box: the message, with a period appended
// when its last character sorts after the period (as letters and digits do).
std::string runtimeMessage(const std::string& message);

// A file's name without its folder, on either system's separator.
std::string fileNameOf(const std::string& path);

// The application title: the executable's file name without its folder, cut
// at its first ".", the first character upper-cased and every one after it
// lower-cased ("jobboard" -> "Jobboard").
std::string titleFromExecutable(const std::string& path);

} // namespace board
