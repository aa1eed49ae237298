#include "ThemedControls.h"

#include <windows.h>

#include <commctrl.h>

namespace win32 {

void useThemedControls()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    // Should it fail, the controls come from user32 in the classic style:
    // the board works the same.
    InitCommonControlsEx(&controls);
}

} // namespace win32
