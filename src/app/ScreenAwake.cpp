/*
 * Keeps the X screen saver suspended through a display connection of its own, held from a
 * successful hold() until release() or destruction. An empty string from hold() means success or
 * already held; otherwise it is the reason for the failure. A build without the extension keeps
 * the same interface but only ever gives a reason.
 */
#include "ScreenAwake.h"

#ifdef JOBBOARD_HAVE_XCB_SCREENSAVER
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace app {

#ifdef JOBBOARD_HAVE_XCB_SCREENSAVER

// Closes the connection on every early return of hold(). One that failed to connect must be
// disconnected too, as xcb_connect() returns an object even then.
struct ScreenAwake::Connection {
    xcb_connection_t* c = nullptr;
    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }
};

std::string ScreenAwake::hold()
{
    if (m_connection)
        return {};
    if (!std::getenv("DISPLAY"))
        return "no X display";
    auto connection = std::make_unique<Connection>();
    connection->c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection->c))
        return "the X display cannot be reached";
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection->c, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return "the X server has no screen-saver extension";
    xcb_screensaver_query_version_reply_t* version = xcb_screensaver_query_version_reply(
        connection->c, xcb_screensaver_query_version(connection->c, 1, 1), nullptr);
    // Suspending came with version 1.1 of the extension, so 1.0 is turned down while 1.1 and 2.0
    // pass.
    const bool canSuspend = version && (version->server_major_version > 1
                                        || (version->server_major_version == 1 && version->server_minor_version >= 1));
    std::free(version);
    if (!canSuspend)
        return "the X server's screen-saver extension cannot be suspended (before version 1.1)";
    // Checked, so that a refusal is known here and not lost.
    xcb_generic_error_t* error = xcb_request_check(connection->c, xcb_screensaver_suspend_checked(connection->c, 1));
    if (error) {
        std::free(error);
        return "the X server refused to suspend its screen saver";
    }
    // A screen already blanked comes back.
    xcb_force_screen_saver(connection->c, XCB_SCREEN_SAVER_RESET);
    xcb_flush(connection->c);
    // Stored only once everything has succeeded, so a failed hold() leaves nothing held and can be
    // tried again.
    m_connection = std::move(connection);
    return {};
}

void ScreenAwake::release()
{
    if (!m_connection)
        return;
    xcb_screensaver_suspend(m_connection->c, 0);
    // Requests wait in a buffer until flushed, and disconnecting does not send them.
    xcb_flush(m_connection->c);
    m_connection.reset();
}

#else

struct ScreenAwake::Connection {};

std::string ScreenAwake::hold()
{
    return "built without the X screen-saver extension";
}

void ScreenAwake::release() {}

#endif

ScreenAwake::ScreenAwake() = default;

ScreenAwake::~ScreenAwake()
{
    release();
}

} // namespace app
