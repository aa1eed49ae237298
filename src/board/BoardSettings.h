#pragma once

#include <string>
#include <vector>

namespace board {

// How the board looks after the wall screen, from the [JobBoard] section of
// the first alias file that has one (the files AliasConfig searches):
//   [JobBoard]
//   KeepScreenAwake=yes   holds off the screen saver and the monitor's power
//                         saving while the board runs (no: leaves them be)
//   HidePointerAfter=5    seconds without a movement before the mouse
//                         pointer hides over the board (0: never)
// A value that cannot be read leaves the default and is said in `problems`.
struct BoardSettings {
    bool keepScreenAwake = true;
    int hidePointerAfterSeconds = 5;
    // The job database's alias as its file has it (the data folder is not
    // looked at): where the start-up will read, and how long one of its calls
    // may wait before the board says the folder does not answer. Empty and
    // the default when the alias cannot be read; the start-up then says why.
    std::string dataFolder;
    int readTimeoutSeconds = 10;
    std::string file;                  // the file they came from; empty for the defaults
    std::vector<std::string> problems; // what was wrong with the section

    static BoardSettings load(const std::vector<std::string>& files);
    static BoardSettings load(); // from the alias files' search path
};

} // namespace board
