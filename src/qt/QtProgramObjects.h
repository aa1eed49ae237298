#pragma once

#include "FormWindow.h"
#include "ProgramObjects.h"

namespace widgets {

// The program's global objects with the board in its Qt window.
using ProgramObjects = board::ProgramObjects<FormWindow>;

} // namespace widgets
