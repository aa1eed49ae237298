#include "MaximizedShow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#ifdef JOBBOARD_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#endif

namespace app {

#ifdef JOBBOARD_HAVE_XCB
namespace {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The window named by a WINDOW-typed property, if the window has it. A window
// that is gone is an error taken here, so it never reaches Qt's event queue
// (which would print it).
std::optional<xcb_window_t> windowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    const auto cookie = xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1);
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, &error), &std::free);
    std::free(error);
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

bool x11WindowManagerPresent(xcb_connection_t* c, xcb_window_t window)
{
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
    if (!tree)
        return true; // cannot tell: leave maximising to the system as before
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false; // no client ever named the atom: no EWMH manager has run
    const auto check = windowProperty(c, tree->root, atom->atom);
    return check && windowProperty(c, *check, atom->atom) == check;
}

} // namespace
#endif

bool windowManagerPresent(const QWidget& window)
{
#ifdef JOBBOARD_HAVE_XCB
    // The offscreen platform answers as X11 too, without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection())
        return x11WindowManagerPresent(x11->connection(), static_cast<xcb_window_t>(window.winId()));
#else
    (void)window;
#endif
    return true;
}

void coverScreenWithoutWindowManager(QWidget& window)
{
    if (windowManagerPresent(window))
        return;
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->geometry());
}

} // namespace app
