#pragma once

namespace win32 {

// Loads version 6 of the common controls, which the program's manifest asks
// for (src/win32/resources/Program.manifest.in), and registers the standard
// control classes from it: the buttons, edit boxes and static texts of the
// board, its boxes and its login dialog are drawn in the system's visual
// style. Called once, before the first window is made.
void useThemedControls();

} // namespace win32
