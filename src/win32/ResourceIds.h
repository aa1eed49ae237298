#pragma once

// The ids of the resources the board's program carries, shared by the
// resource scripts (resources/Program.rc.in, filled in by
// cmake/WindowsResources.cmake) and the code that loads them. Plain
// defines: windres reads this file too.

// The board's icon. As the program's first icon group it is also the one
// Explorer, the Start-menu shortcut and Add/Remove Programs show.
#define JOBBOARD_ICON_ID 1
