// What the X server says of the screen, for the end-to-end scripts:
//   xstate saver    the screen saver: "on", "off" or "disabled"
//   xstate monitor  the monitor's DPMS power level: "on", "standby",
//                   "suspend", "off", or "no-dpms" when DPMS is off or absent
//   xstate pointer  the pointer's current shape: "blank" when every pixel is
//                   transparent, else "shown"
//   xstate saver-after SECONDS   sets the screen saver to start after that
//                   long without input (what xset s SECONDS does)
// Exit 2 when the display or the extension cannot be reached.

#include <xcb/dpms.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

int saver(xcb_connection_t* c, xcb_screen_t* screen)
{
    Reply<xcb_screensaver_query_info_reply_t> info(
        xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, screen->root), nullptr), &std::free);
    if (!info)
        return 2;
    const char* names[] = {"off", "on", "cycle", "disabled"};
    std::puts(info->state < 4 ? names[info->state] : "unknown");
    return 0;
}

int monitor(xcb_connection_t* c)
{
    Reply<xcb_dpms_info_reply_t> info(xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr), &std::free);
    if (!info)
        return 2;
    if (!info->state) {
        std::puts("no-dpms");
        return 0;
    }
    const char* names[] = {"on", "standby", "suspend", "off"};
    std::puts(info->power_level < 4 ? names[info->power_level] : "unknown");
    return 0;
}

int pointer(xcb_connection_t* c)
{
    Reply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr), &std::free);
    if (!version)
        return 2;
    Reply<xcb_xfixes_get_cursor_image_reply_t> image(
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr), &std::free);
    if (!image)
        return 2;
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(image.get());
    const int n = xcb_xfixes_get_cursor_image_cursor_image_length(image.get());
    bool blank = true;
    for (int i = 0; i < n; ++i)
        blank = blank && (pixels[i] >> 24) == 0; // ARGB: no pixel with any alpha
    std::puts(blank ? "blank" : "shown");
    return 0;
}

int saverAfter(xcb_connection_t* c, const char* seconds)
{
    const int value = std::atoi(seconds);
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_set_screen_saver_checked(c, static_cast<std::int16_t>(value), 0, XCB_BLANKING_PREFERRED,
                                        XCB_EXPOSURES_ALLOWED));
    if (error) {
        std::free(error);
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool setting = argc == 3 && std::strcmp(argv[1], "saver-after") == 0;
    if (argc != 2 && !setting) {
        std::fputs("usage: xstate saver|monitor|pointer|saver-after SECONDS\n", stderr);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fputs("xstate: cannot reach the X display\n", stderr);
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    int status = 2;
    if (std::strcmp(argv[1], "saver") == 0)
        status = saver(c, it.data);
    else if (std::strcmp(argv[1], "monitor") == 0)
        status = monitor(c);
    else if (std::strcmp(argv[1], "pointer") == 0)
        status = pointer(c);
    else if (setting)
        status = saverAfter(c, argv[2]);
    if (status == 2)
        std::fprintf(stderr, "xstate: %s cannot be read\n", argv[1]);
    xcb_disconnect(c);
    return status;
}
