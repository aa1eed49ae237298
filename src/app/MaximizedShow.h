#pragma once

class QWidget;

namespace app {

// Whether a window manager looks after the display's top-level windows. On
// X11 one is running when the root window's _NET_SUPPORTING_WM_CHECK names a
// window that names itself the same way (a manager that died leaves a stale
// property behind); other platforms always place windows themselves.
bool windowManagerPresent(const QWidget& window);

// Completes showMaximized() for a window that is already shown: a window
// manager maximises it on request, but on a bare X server (a kiosk session)
// nothing would, so the window is given its screen's whole area here.
void coverScreenWithoutWindowManager(QWidget& window);

} // namespace app
